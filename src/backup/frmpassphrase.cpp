/*
 * Builds the modal passphrase dialog in one of two forms chosen by Purpose. Seal shows two masked
 * boxes and a strength line that is refreshed on every keystroke in the first box; Open shows one
 * box and no strength line. When the dialog is confirmed, accept checks the typed text and, on a
 * problem, hands the message and the box at fault to refuse. The text is stored in m_passphrase
 * only once every check passes, and QDialog::accept then closes the dialog with Accepted.
 */
#include "backup/frmpassphrase.h"

#include "backup/passphrasestrength.h"
#include "ui/fonts.h"
#include "ui/panels.h"
#include "ui/skin.h"
#include "ui/skinlabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared width of the explanation and the file line; the path is elided to 4 pixels less than
// this.
constexpr int kTextWidth = 440;

const QString kSealExplanation = QStringLiteral(
    "نسخهٔ پشتیبان با این رمز رمزگذاری می‌شود و بدون آن به هیچ راهی باز نمی‌شود: رمز فراموش‌شده را نمی‌توان "
    "بازیابی کرد. رمز را جایی امن و جدا از نسخهٔ پشتیبان نگه دارید.");
const QString kOpenExplanation = QStringLiteral("این نسخهٔ پشتیبان رمزگذاری شده است. رمز آن را وارد کنید.");

QLineEdit *passphraseBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    // Password echo mode masks what is typed.
    box->setEchoMode(QLineEdit::Password);
    box->setMinimumWidth(300);
    box->setFont(arialFont(12));
    return box;
}

SkinLabel *caption(QWidget *parent, const QString &name, const QString &text, QLineEdit *box)
{
    auto *label = new SkinLabel(name, text, parent);
    label->setFont(nazaninFont(12, true));
    // Beside its own box, whatever the other caption's length.
    label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    label->nameBox(box);
    return label;
}

}  // namespace

FrmPassphrase::FrmPassphrase(Purpose purpose, const QString &file, const Skin &skin, QWidget *parent)
    : QDialog(parent), m_purpose(purpose)
{
    setObjectName(QStringLiteral("FrmPassphrase"));
    setWindowTitle(purpose == Purpose::Seal ? QStringLiteral("رمز نسخهٔ پشتیبان") : QStringLiteral("رمز نسخهٔ پشتیبان رمزگذاری‌شده"));
    // The dialog reads right to left; the file line turns this back for itself further down.
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    Explanation = new QLabel(this);
    Explanation->setObjectName(QStringLiteral("Explanation"));
    Explanation->setFont(nazaninFont(12));
    Explanation->setWordWrap(true);
    Explanation->setTextFormat(Qt::PlainText);
    Explanation->setText(purpose == Purpose::Seal ? kSealExplanation : kOpenExplanation);
    Explanation->setFixedWidth(kTextWidth);
    layout->addWidget(Explanation);
    // The file's path reads left to right; a long one loses its middle, shown whole when pointed at.
    FileName = new QLabel(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    FileName->setFont(arialFont(10));
    FileName->setLayoutDirection(Qt::LeftToRight);
    FileName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FileName->setTextFormat(Qt::PlainText);
    FileName->setFixedWidth(kTextWidth);
    // ElideMiddle keeps both ends of the path, the folder's start and the file name, and drops the
    // middle to fit; the tooltip set next carries the whole path.
    FileName->setText(FileName->fontMetrics().elidedText(file, Qt::ElideMiddle, kTextWidth - 4));
    FileName->setToolTip(file);
    layout->addWidget(FileName);

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(SkinLabel::kGap * 2);
    Passphrase = passphraseBox(this, QStringLiteral("Passphrase"));
    PassphraseCaption = caption(this, QStringLiteral("PassphraseCaption"), QStringLiteral("رمز:"), Passphrase);
    rows->addWidget(PassphraseCaption, 0, 0);
    rows->addWidget(Passphrase, 0, 1);
    // PassphraseAgain and AgainCaption exist only for Seal and stay nullptr for Open, so code that
    // touches them must check the purpose first, as accept does.
    if (purpose == Purpose::Seal) {
        PassphraseAgain = passphraseBox(this, QStringLiteral("PassphraseAgain"));
        AgainCaption = caption(this, QStringLiteral("AgainCaption"), QStringLiteral("تکرار رمز:"), PassphraseAgain);
        rows->addWidget(AgainCaption, 1, 0);
        rows->addWidget(PassphraseAgain, 1, 1);
    }
    // The boxes' column takes any extra width, not the captions' column.
    rows->setColumnStretch(1, 1);
    layout->addLayout(rows);

    Strength = new QLabel(this);
    Strength->setObjectName(QStringLiteral("Strength"));
    Strength->setFont(nazaninFont(11));
    // The strength line's height is reserved even while its text is empty, so with the fixed-size
    // layout the dialog does not grow when the first hint appears.
    Strength->setVisible(purpose == Purpose::Seal);
    Strength->setMinimumHeight(Strength->fontMetrics().height());
    layout->addWidget(Strength);
    Problem = new QLabel(this);
    Problem->setObjectName(QStringLiteral("Problem"));
    Problem->setFont(nazaninFont(11, true));
    Problem->setWordWrap(true);
    Problem->setMinimumHeight(Problem->fontMetrics().height());
    // Read out as soon as it changes.
    Problem->setAccessibleName(QStringLiteral("پیام"));
    layout->addWidget(Problem);

    auto *buttons = new QHBoxLayout;
    AcceptButton = new QPushButton(QStringLiteral("تأیید"), this);
    AcceptButton->setObjectName(QStringLiteral("AcceptButton"));
    CancelButton = new QPushButton(QStringLiteral("انصراف"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton *button : {AcceptButton, CancelButton}) {
        button->setFont(menuButtonFont());
        button->setMinimumWidth(110);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Enter clicks the default button, which runs the overridden accept and its checks; because
    // Cancel is not auto-default, Enter still confirms while Cancel has focus.
    AcceptButton->setDefault(true);
    CancelButton->setAutoDefault(false);
    connect(AcceptButton, &QPushButton::clicked, this, &FrmPassphrase::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    if (purpose == Purpose::Seal)
        connect(Passphrase, &QLineEdit::textChanged, this, &FrmPassphrase::showStrength);

    skin.apply(this);
    // SetFixedSize fixes the dialog at its layout's size hint, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Passphrase->setFocus();
}

FrmPassphrase::~FrmPassphrase()
{
    // Overwrites the accepted bytes with zeros before the array is freed.
    m_passphrase.fill('\0');
}

void FrmPassphrase::showStrength()
{
    // For an empty box the level is Empty and the hint is empty text, so the line clears.
    Strength->setText(PassphraseStrength::hint(PassphraseStrength::level(Passphrase->text())));
}

void FrmPassphrase::refuse(const QString &problem, QLineEdit *box)
{
    Problem->setText(problem);
    box->setFocus();
    // Selecting the box's whole text lets the next thing typed replace it.
    box->selectAll();
}

void FrmPassphrase::accept()
{
    const QString typed = Passphrase->text();
    // An empty passphrase is refused whatever the purpose.
    if (typed.isEmpty())
        return refuse(QStringLiteral("رمز را وارد کنید."), Passphrase);
    if (m_purpose == Purpose::Seal) {
        // The length is counted in code points by level, so TooShort is the only level refused;
        // Weak and Fair only show as hints.
        if (PassphraseStrength::level(typed) == PassphraseStrength::Level::TooShort)
            return refuse(QStringLiteral("رمز باید دست‌کم ۸ نویسه باشد."), Passphrase);
        if (PassphraseAgain->text() != typed)
            return refuse(QStringLiteral("دو رمز یکسان نیستند؛ رمز را در هر دو جا یکسان بنویسید."), PassphraseAgain);
    }
    // The passphrase is stored exactly as typed in UTF-8, untrimmed, so sealing and opening must
    // match it byte for byte.
    m_passphrase = typed.toUtf8();
    QDialog::accept();
}
