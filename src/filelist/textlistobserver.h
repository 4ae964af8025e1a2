#pragma once

// What a view of a TextList needs to hear to stay in step with it. Rows here are 0-based, as views count
// them; the selected index is the list's own 1-based one (0 for none).
class TextListObserver
{
public:
    virtual ~TextListObserver() = default;

    virtual void beginInsertRows(int first, int last) = 0;
    virtual void endInsertRows() = 0;
    virtual void beginRemoveRows(int first, int last) = 0;
    virtual void endRemoveRows() = 0;
    virtual void beginReset() = 0;
    virtual void endReset() = 0;
    virtual void rowChanged(int row) = 0;
    virtual void selectionMoved(int index) = 0;
    virtual void captionChanged() = 0;
};
