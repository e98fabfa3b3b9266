/*
 * Walks one vector of edits, with `done` as the boundary between undo and redo.
 */
#include "PictureHistory.h"

#include <utility>

void PictureHistory::Clear()
{
    edits.clear();
    done = 0;
    saved = 0;
}

void PictureHistory::Record(Edit edit)
{
    edits.resize(done);
    // With saved 3 and done 1, the resize has just dropped the edits leading to the saved state.
    if (saved && *saved > done)
        saved.reset();
    edits.push_back(std::move(edit));
    ++done;
}

const PictureHistory::Edit& PictureHistory::Undo()
{
    return edits[--done];
}

const PictureHistory::Edit& PictureHistory::Redo()
{
    return edits[done++];
}
