#pragma once

#include <vector>

// What every document of the program has: the modified flag and the views
// that show it.
class DocumentBase {
public:
    class View {
    public:
        virtual ~View() = default;
        // The document changed as a whole: redraw everything.
        virtual void OnUpdate() = 0;
    };

    virtual ~DocumentBase() = default;

    bool IsModified() const { return modified; }
    virtual void SetModifiedFlag(bool value = true) { modified = value; }

    void AddView(View* view);
    void RemoveView(View* view);
    void UpdateAllViews();

    // Starts a picture: the base step clears the modified flag.
    virtual bool OnNewDocument();

private:
    bool modified = false;
    std::vector<View*> views;
};
