// The window that hands a test to a phone, driven as an operator does, with
// the answers coming over real HTTP from this test as a phone would send them.
#include "answerwindow/frmanswerlinks.h"
#include "answerwindow/frmanswerlinkstext.h"
#include "administration/frmtest.h"
#include "administration/testlauncher.h"
#include "app/frm1.h"
#include "store/database.h"
#include "support/controls.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/scriptedprompts.h"
#include "support/subjects.h"
#include "support/testmain.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {

// What one HTTP exchange left behind. The status stays 0 when the reply carries none, and Location
// matters because redirects are not followed.
struct Reply
{
    int status = 0;
    QByteArray body;
    QByteArray location;
};

// One phone: its own cookies, redirects not followed, so that each step shows.
class Phone
{
public:
    // A null form means GET, and any non-null form, even an empty one, is sent as a URL-encoded
    // POST. The call blocks for up to ten seconds on a signal spy that runs the event loop, so the
    // server in this same process keeps serving while the test waits.
    Reply send(const QString &address, const QByteArray &form = {})
    {
        QNetworkRequest request{QUrl(address)};
        // Manual redirects, so a 303 comes back as itself, with its Location, instead of as the
        // page it points to.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = nullptr;
        if (form.isNull()) {
            reply = m_network.get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            reply = m_network.post(request, form);
        }
        // If the reply has already finished there is nothing to wait for; otherwise the spy,
        // connected before the check, cannot miss the signal.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(10000);
        Reply answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                     reply->rawHeader("Location")};
        // deleteLater rather than delete: the manager owns the reply, and it is freed when the
        // event loop next runs.
        reply->deleteLater();
        return answer;
    }

private:
    // The manager's cookie jar holds this phone's cookies, so one Phone keeps one session across
    // all its sends.
    QNetworkAccessManager m_network;
};

// Pulls the hex value of the hidden field f out of a page, or an empty string when there is none,
// in which case every later post carries an empty token.
QString formToken(const QByteArray &page)
{
    return QRegularExpression(QStringLiteral("name=\"f\" value=\"([0-9a-f]+)\"")).match(QString::fromUtf8(page)).captured(1);
}

// Reads the column numbered item from the Answer row for code. Gives "(none)" when the query fails
// or finds no row, while a row with a null answer gives an empty string, so the two cases can be
// told apart.
QString storedAnswer(const QString &code, int item)
{
    QSqlQuery query(Store::database());
    query.prepare(QStringLiteral("SELECT \"%1\" FROM \"Answer\" WHERE \"Code\" = ?").arg(item));
    query.addBindValue(code);
    return query.exec() && query.next() ? query.value(0).toString() : QStringLiteral("(none)");
}

// Only a visible links window counts, so after close() this returns nullptr even if the widget
// still exists.
FrmAnswerLinks *openLinksWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<FrmAnswerLinks *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

}  // namespace

class TestFrmAnswerLinks : public QObject
{
    Q_OBJECT

private slots:
    // A link made in the window, its QR code, the subject's progress as the
    // phone answers, a withdrawal, and a code that is not registered.
    void handsATestToAPhone()
    {
        // Port 0 in the conf lets the system choose a free loopback port, so the real address is
        // read back from the ServerState label and not assumed.
        ProgramFolder folder;
        QFile conf(folder.filePath(QStringLiteral("quorvel.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[answerpage]\nlisten=127.0.0.1:0\n");
        conf.close();
        QVERIFY(addSubjects({{.code = QStringLiteral("501"), .firstName = QStringLiteral("نام"), .answers = QStringList()}}));
        // Each prompt is answered from the expectations queued on scripted; the last check asserts
        // that none arrived unexpected.
        ScriptedPrompts scripted;
        Frm1 main;
        main.show();
        // Command15 opens the links window and hides the main form.
        click(main, "Command15");
        FrmAnswerLinks *window = openLinksWindow();
        QVERIFY(window);
        QVERIFY(!main.isVisible());

        // StartStop starts the server. Because the conf sets only a listen address, Security must
        // show the unencrypted text.
        click(window, "StartStop");
        QVERIFY2(control<QLabel>(window, "ServerState")->text().contains(QStringLiteral("http://127.0.0.1:")),
                 qPrintable(control<QLabel>(window, "ServerState")->text()));
        QCOMPARE(control<QLabel>(window, "Security")->text(), FrmAnswerLinksText::Unencrypted);
        control<QLineEdit>(window, "SubjectCode")->setText(QStringLiteral("501"));
        click(window, "MakeLink");
        const QString address = control<QLineEdit>(window, "LinkText")->text();
        QVERIFY2(address.contains(QStringLiteral("/a/")), qPrintable(address));
        // A non-null pixmap in LinkPicture is the QR code drawn for the link.
        QVERIFY(!control<QLabel>(window, "LinkPicture")->pixmap().isNull());
        auto *list = control<QTableWidget>(window, "OpenLinks");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("501"));
        // Column 1 holds progress against 20 statements, and column 3 holds the device state,
        // which stays waiting until a phone opens the link.
        QCOMPARE(list->item(0, 1)->text(), QStringLiteral("۰ از ۲۰"));
        QCOMPARE(list->item(0, 3)->text(), FrmAnswerLinksText::DeviceWaiting);

        // The phone answers two statements; the list follows at once, and
        // the row the operator has chosen stays chosen through the updates.
        list->setFocus();
        // The down arrow selects row 0, which enables Withdraw; the same check after the answers
        // shows that the updates kept the selection.
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(control<QPushButton>(window, "Withdraw")->isEnabled());
        Phone phone;
        const Reply first = phone.send(address);
        QCOMPARE(first.status, 200);
        // The token from the first page goes with every post. The i field numbers the step, and v
        // carries the value for statement i.
        const QByteArray form = "f=" + formToken(first.body).toLatin1();
        // Each accepted post answers 303, which the phone leaves unfollowed.
        QCOMPARE(phone.send(address, form + "&i=0&go=start").status, 303);
        QCOMPARE(phone.send(address, form + "&i=1&v=4&go=next").status, 303);
        QCOMPARE(phone.send(address, form + "&i=2&v=1&go=next").status, 303);
        // QTRY_COMPARE keeps processing events until the row shows two answered, so the list
        // updates with no action from the operator.
        QTRY_COMPARE(list->item(0, 1)->text(), QStringLiteral("۲ از ۲۰"));
        QCOMPARE(list->item(0, 3)->text(), FrmAnswerLinksText::DeviceTaken);
        // The values posted with i=1 and i=2 land in Answer columns 1 and 2.
        QCOMPARE(storedAnswer(QStringLiteral("501"), 1), QStringLiteral("4"));
        QCOMPARE(storedAnswer(QStringLiteral("501"), 2), QStringLiteral("1"));

        // Withdrawn: gone from the list, and the phone is refused.
        QVERIFY(control<QPushButton>(window, "Withdraw")->isEnabled());
        // Withdraw asks for confirmation, and true answers yes.
        scripted.expectQuestion(true);
        click(window, "Withdraw");
        QCOMPARE(list->rowCount(), 0);
        QVERIFY(control<QLineEdit>(window, "LinkText")->text().isEmpty());
        // Both GET and POST on the withdrawn link give 410. The value posted for item 3 is not
        // stored: the row still exists, so the result is empty and not "(none)".
        QCOMPARE(phone.send(address).status, 410);
        QCOMPARE(phone.send(address, form + "&i=3&v=2&go=next").status, 410);
        QCOMPARE(storedAnswer(QStringLiteral("501"), 3), QString());

        // A code no one has.
        control<QLineEdit>(window, "SubjectCode")->setText(QStringLiteral("999"));
        // An unknown code brings a single message whose text names the code.
        scripted.expectMessage();
        click(window, "MakeLink");
        QCOMPARE(scripted.messages().constLast(), FrmAnswerLinksText::NoSuchSubject.arg(QStringLiteral("999")));

        // Closing the links window brings the main form back.
        window->close();
        QVERIFY(main.isVisible());
        QVERIFY(scripted.unexpected().isEmpty());
    }

    // While the server runs, the test launcher offers the phone once the
    // code is accepted; "yes" makes the link and shows no test window.
    void launcherHandsTheTestToAPhone()
    {
        ProgramFolder folder;
        QFile conf(folder.filePath(QStringLiteral("quorvel.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[answerpage]\nlisten=127.0.0.1:0\n");
        conf.close();
        QVERIFY(addSubjects({{.code = QStringLiteral("601"), .answers = QStringList()}}));
        ScriptedPrompts scripted;
        Frm1 main;
        main.show();
        click(main, "Command15");
        FrmAnswerLinks *window = openLinksWindow();
        QVERIFY(window);
        // The server keeps running after the window closes, and that is what makes the launcher
        // offer the phone.
        click(window, "StartStop");
        window->close();

        // Command2 first asks for the code, then whether to use the phone. Yes opens the links
        // window with a link already made for 601.
        scripted.expectInput(QStringLiteral("601"));
        scripted.expectQuestion(true);
        click(main, "Command2");
        window = openLinksWindow();
        QVERIFY(window);
        QVERIFY(control<QLineEdit>(window, "LinkText")->text().contains(QStringLiteral("/a/")));
        QCOMPARE(control<QTableWidget>(window, "OpenLinks")->item(0, 0)->text(), QStringLiteral("601"));
        // On the yes path no test window is shown.
        QVERIFY(!main.testLauncher()->window()->isVisible());
        window->close();

        // "No": the test runs here as always.
        scripted.expectInput(QStringLiteral("601"));
        scripted.expectQuestion(false);
        bool shown = false;
        // whenModal catches the FrmTest dialog when it shows, records that it appeared and closes
        // it, so the click can return.
        whenModal<FrmTest>([&](FrmTest *test) {
            shown = true;
            test->close();
        });
        click(main, "Command2");
        QVERIFY(shown);
        // On the no path the links window stays closed.
        QVERIFY(!openLinksWindow());
        QVERIFY(scripted.unexpected().isEmpty());
    }
};

QUORVEL_TEST_MAIN(TestFrmAnswerLinks)
#include "tst_frmanswerlinks.moc"
