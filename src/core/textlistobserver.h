#pragma once

// What a view of a TextList may hear to stay in step with it; an observer overrides what it needs. Rows here
// are 0-based, as views count them; the selected index is the list's own 1-based one (0 for none).
class TextListObserver
{
public:
    virtual ~TextListObserver() = default;

    virtual void beginInsertRows(int /*first*/, int /*last*/) {}
    virtual void endInsertRows() {}
    virtual void beginRemoveRows(int /*first*/, int /*last*/) {}
    virtual void endRemoveRows() {}
    virtual void beginReset() {}
    virtual void endReset() {}
    virtual void rowChanged(int /*row*/) {}
    virtual void selectionMoved(int /*index*/) {}
    virtual void captionChanged() {}
};
