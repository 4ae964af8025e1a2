#include "fakes/tempfolder.h"
#include "qt/qtdesktop.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

TEST(QtDesktop, SaysWhetherTheFolderWasHandedToAProgram)
{
    TempFolder folder;
    const std::string samples = folder.makeFolder("Samples") + "/";
    QtDesktop desktop;

    // The offscreen platform has no file manager to start, like a desktop without one.
    EXPECT_FALSE(desktop.openFolder(samples));

    UrlRecorder fileManager;
    QDesktopServices::setUrlHandler("file", &fileManager, "open");
    const bool opened = desktop.openFolder(samples);
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_TRUE(opened);
    ASSERT_EQ(fileManager.urls.size(), 1);
    EXPECT_EQ(fileManager.urls.front(), QUrl::fromLocalFile(QString::fromStdString(samples)));
}
} // namespace

#include "qtdesktop_test.moc"
