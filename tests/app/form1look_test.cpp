/*
 * Checks, for every style Qt's style factory offers, that the option frame's background shows
 * behind each option's caption. Every style is run twice: once plain and once with a file in the
 * program folder that holds a push-button style rule. Each check compares, in the frame's grabbed
 * image, a pixel inside the option's right end with a pixel just past it.
 */
#include "app/form1harness.h"
#include "fakes/tempfolder.h"

#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace {
// One test parameter: a style factory key, and whether the program folder gets the style-rule
// file.
struct Look
{
    std::string style;
    bool skinned;
};

// Google Test uses this to name the parameter in failure output.
void PrintTo(const Look &look, std::ostream *os)
{
    *os << look.style << (look.skinned ? " skinned" : "");
}

class Form1OptionLook : public ::testing::TestWithParam<Look>
{
protected:
    // The whole window under one style: a widget's own style does not reach its children.
    void applyStyle(QWidget &window)
    {
        // The fixture owns the style. The form is local to the test body and is destroyed first,
        // so the style outlives every widget that uses it.
        style.reset(QStyleFactory::create(QString::fromStdString(GetParam().style)));
        ASSERT_NE(style, nullptr);
        window.setStyle(style.get());
        for (QWidget *child : window.findChildren<QWidget *>())
            child->setStyle(style.get());
    }

    std::unique_ptr<QStyle> style;
    // Passed to the form as its program folder.
    TempFolder program;
};

TEST_P(Form1OptionLook, TheFrameShowsBehindEveryOptionCaption)
{
    if (GetParam().skinned)
        program.write("x/o.cjs", "QPushButton { color: rgb(10, 20, 30); }");
    FakeServices fakes;
    TestForm1 form(fakes, program.path());
    applyStyle(form);
    form.formLoad();
    const QImage frame = form.controls().optionFrame()->grab().toImage();

    for (QRadioButton *button : form.controls().options()) {
        const QRect option = button->geometry();
        // Beside the caption's first row, and just past the option's right end in the same row: neither is
        // covered by a letter or the indicator.
        const int y = option.top() + 1;
        // Option geometry is in the frame's coordinates, matching the frame's grabbed image, so
        // right() - 1 lies inside the option and right() + 3 lies just outside it.
        const QColor behindCaption = frame.pixelColor(option.right() - 1, y);
        const QColor frameBeside = frame.pixelColor(option.right() + 3, y);
        EXPECT_EQ(behindCaption.name().toStdString(), frameBeside.name().toStdString())
            << button->objectName().toStdString();
    }
}

std::vector<Look> everyStyle()
{
    std::vector<Look> looks;
    // Two parameters per key, plain and skinned.
    for (const QString &key : QStyleFactory::keys()) {
        looks.push_back({key.toStdString(), false});
        looks.push_back({key.toStdString(), true});
    }
    return looks;
}

INSTANTIATE_TEST_SUITE_P(Styles, Form1OptionLook, ::testing::ValuesIn(everyStyle()),
                         [](const ::testing::TestParamInfo<Look> &info) {
                             // The test name joins the style key with "_plain" or "_skinned".
                             return info.param.style + (info.param.skinned ? "_skinned" : "_plain");
                         });
} // namespace
