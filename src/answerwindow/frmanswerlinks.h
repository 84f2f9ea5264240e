#pragma once

#include "answerpage/answerlinks.h"
#include "ui/windowtheme.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class AnswerServer;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QTableWidget;
class RecordSet;
class SkinLabel;

// The window that hands a test to a phone or a tablet: it starts and stops
// the answer page's server, makes a one-time link for a registered subject
// and shows it as text and as a QR code, and lists the open links with each
// subject's progress, kept up to date, with a way to withdraw one.
class FrmAnswerLinks : public QWidget
{
    Q_OBJECT

public:
    // server is the program's one answer server, kept by the opener.
    explicit FrmAnswerLinks(AnswerServer *server, QWidget *parent = nullptr);
    ~FrmAnswerLinks() override;

    // Makes a link for the code at once, as the test launcher asks.
    void makeLinkFor(const QString &code);

signals:
    // The window closed; whoever opened it shows itself again.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildServerPanel();
    void buildLinkPanel();
    void buildListPanel();
    void showServerState();
    void StartStop_Click();
    void MakeLink_Click();
    void ShowLink_Click();
    void Withdraw_Click();
    void refreshLinks();
    void showLink(const AnswerLinks::Link &link);
    // The list's chosen row, or -1.
    int chosenRow() const;

    AnswerServer *m_server;
    RecordSet *Adodc1 = nullptr;
    std::unique_ptr<WindowTheme> m_theme;
    QLineEdit *Text1 = nullptr;  // the theme box
    SkinLabel *Title = nullptr;
    SkinLabel *ServerState = nullptr;
    SkinLabel *Security = nullptr;
    QPushButton *StartStop = nullptr;
    QLineEdit *SubjectCode = nullptr;
    QComboBox *Hours = nullptr;
    QPushButton *MakeLink = nullptr;
    QLabel *LinkPicture = nullptr;
    QLineEdit *LinkText = nullptr;
    SkinLabel *LinkHelp = nullptr;
    QTableWidget *OpenLinks = nullptr;
    QPushButton *ShowLink = nullptr;
    QPushButton *Withdraw = nullptr;
    QPushButton *CloseWindow = nullptr;
    QList<AnswerLinks::Link> m_links;
    QTimer m_refresh;
};
