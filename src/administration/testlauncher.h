#pragma once

#include <QPointer>

#include <functional>

class FrmTest;
class QString;
class QWidget;
class RecordSet;

// Runs the test for one subject: asks for the code, restricts the test window
// to the subject's rows and shows it modally; afterwards prepares the window
// for the next subject. One launcher serves a whole run of the program, so the
// window lives from its first use to the end, whichever main window asks.
class TestLauncher
{
public:
    TestLauncher() = default;
    ~TestLauncher();
    TestLauncher(const TestLauncher &) = delete;
    TestLauncher &operator=(const TestLauncher &) = delete;

    // owner is the main window asking; hidePanels tidies it first.
    void launch(QWidget *owner, const std::function<void()> &hidePanels);
    FrmTest *window() const;

    // Asked once the code is accepted: true when the test went elsewhere (to
    // the subject's phone), so that the test window is not shown.
    using HandOff = std::function<bool(QWidget *owner, const QString &code)>;
    void setHandOff(HandOff handOff) { m_handOff = std::move(handOff); }

private:
    QPointer<FrmTest> m_window;
    HandOff m_handOff;
};
