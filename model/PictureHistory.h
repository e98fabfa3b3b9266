#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Point.h"

// The edits of one picture that Undo and Redo walk, and where the picture was
// last saved. Every edit keeps the picture's first points and replaces the
// rest: a click keeps them all and adds its points, an import keeps none.
class PictureHistory {
public:
    struct Edit {
        std::int32_t keep = 0;
        std::vector<Point> removed;
        std::vector<Point> added;
    };

    // Nothing to undo or redo, and the picture as it stands counts as saved.
    void Clear();
    // A new edit, done; what was undone before it can no longer be redone.
    void Record(Edit edit);

    bool CanUndo() const { return done > 0; }
    bool CanRedo() const { return done < edits.size(); }
    // The edit to take back, or to do again; only when CanUndo or CanRedo.
    const Edit& Undo();
    const Edit& Redo();

    void MarkSaved() { saved = done; }
    // The picture is as it was when last saved (or opened, or started).
    bool AtSavedPoint() const { return saved == done; }

private:
    std::vector<Edit> edits;
    // Edits [0, done) are in the picture.
    std::size_t done = 0;
    // None once the saved state was undone and then replaced by a new edit.
    std::optional<std::size_t> saved = 0;
};
