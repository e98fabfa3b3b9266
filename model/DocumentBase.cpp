/*
 * Registers views without duplicates and passes document changes on to them.
 */
#include "DocumentBase.h"

#include <algorithm>

void DocumentBase::AddView(View* view)
{
    if (std::find(views.begin(), views.end(), view) == views.end())
        views.push_back(view);
}

void DocumentBase::RemoveView(View* view)
{
    std::erase(views, view);
}

void DocumentBase::UpdateAllViews()
{
    // OnUpdate must not add or remove views, which would invalidate this loop's iterators.
    for (View* view : views)
        view->OnUpdate();
}

bool DocumentBase::OnNewDocument()
{
    SetModifiedFlag(false);
    return true;
}
