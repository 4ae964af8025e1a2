#include "app/windowpointer.h"

#include "core/failure.h"

#include <QFile>
#include <QPixmap>
#include <QWidget>

namespace {
constexpr int InvalidPicture = 481;

// A pointer image from a cursor or icon file. A cursor file keeps its hot spot in the first image's entry;
// an icon file has none, and the pointer's centre is used.
std::optional<QCursor> loadPointerImage(const std::string &path)
{
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QPixmap pixmap;
    if (!pixmap.loadFromData(bytes, "ICO") || pixmap.isNull())
        return std::nullopt;
    QPoint hotSpot(-1, -1);
    if (bytes.size() >= 22 && quint8(bytes[2]) == 2 && quint8(bytes[3]) == 0) {
        const int x = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
        const int y = quint8(bytes[12]) | (quint8(bytes[13]) << 8);
        if (x < pixmap.width() && y < pixmap.height())
            hotSpot = QPoint(x, y);
    }
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}
} // namespace

WindowPointer::WindowPointer(QWidget &window) : m_window(window) {}

void WindowPointer::setPointerMode(int mode)
{
    m_mode = mode;
    applyCursor();
}

void WindowPointer::applyCursor()
{
    switch (m_mode) {
    case Busy:
        m_window.setCursor(Qt::WaitCursor);
        break;
    case Custom:
        if (m_handCursor)
            m_window.setCursor(*m_handCursor);
        else
            m_window.setCursor(Qt::ArrowCursor);
        break;
    default:
        m_window.setCursor(Qt::ArrowCursor);
        break;
    }
}

void WindowPointer::loadHandPointer(const std::string &cursorFile)
{
    m_handCursor.reset();
    std::optional<QCursor> cursor = loadPointerImage(cursorFile);
    if (!cursor)
        throw Failure(InvalidPicture, "Invalid picture");
    m_handCursor = std::move(cursor);
    applyCursor();
}

void WindowPointer::followMoveOver(PointerRule::Area area)
{
    const int mode = PointerRule::modeAfterMove(m_mode, area);
    if (mode != m_mode)
        setPointerMode(mode);
}

void WindowPointer::showDragPointer(QWidget &rows, const std::string &pictureFile)
{
    if (!m_dragCursor)
        m_dragCursor = loadPointerImage(pictureFile);
    // Without its picture the gesture still works, under a stock pointer that says the same.
    rows.setCursor(m_dragCursor ? *m_dragCursor : QCursor(Qt::DragMoveCursor));
}

void WindowPointer::endDragPointer(QWidget &rows)
{
    rows.unsetCursor();
}
