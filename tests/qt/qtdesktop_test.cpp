/*
 * Checks that QtDesktop reports whether a folder or file URL reached a handler. With nothing
 * registered, the offscreen platform refuses, and both calls must return false. Registering a
 * UrlRecorder for the "file" scheme then catches the URL, so the test can compare it with the path
 * it handed over.
 */
#include "fakes/tempfolder.h"
#include "qt/qtdesktop.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// Receives URLs through its "open" slot, which is named when it is registered with
// QDesktopServices. Q_OBJECT needs the moc include at the end of this file.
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
    // From here until unsetUrlHandler, every file URL goes to the recorder and not to the
    // platform.
    QDesktopServices::setUrlHandler("file", &fileManager, "open");
    const bool opened = desktop.openFolder(samples);
    // The handler is removed before the checks, so a failed assertion cannot leave it in place for
    // later tests.
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_TRUE(opened);
    ASSERT_EQ(fileManager.urls.size(), 1);
    EXPECT_EQ(fileManager.urls.front(), QUrl::fromLocalFile(QString::fromStdString(samples)));
}

TEST(QtDesktop, HandsAFileToTheProgramForItsKindAsALocalUrl)
{
    TempFolder folder;
    const std::string file = folder.write("notes #1.txt", "red\n");
    QtDesktop desktop;

    EXPECT_FALSE(desktop.openFile(file)) << "nothing takes it offscreen";

    UrlRecorder editor;
    QDesktopServices::setUrlHandler("file", &editor, "open");
    const bool opened = desktop.openFile(file);
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_TRUE(opened);
    ASSERT_EQ(editor.urls.size(), 1);
    // Comparing through toLocalFile proves that "notes #1.txt" was turned into a path and not cut
    // at "#".
    EXPECT_EQ(editor.urls.front().toLocalFile().toStdString(), file) << "the '#' is part of the name, not a fragment";
}
} // namespace

#include "qtdesktop_test.moc"
