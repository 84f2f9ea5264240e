#pragma once

#include <QByteArray>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Skin;
class SkinLabel;

// Asks for the passphrase of an encrypted backup: a new one typed twice,
// with a hint of its strength, before a backup is sealed; the one it was
// sealed with before it is opened. Nothing is kept once the dialog is gone.
class FrmPassphrase : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose { Seal, Open };

    // file is the backup the passphrase is for, named in the explanation;
    // skin dresses the dialog as the window that asks.
    FrmPassphrase(Purpose purpose, const QString &file, const Skin &skin, QWidget *parent = nullptr);
    ~FrmPassphrase() override;

    // The passphrase as typed, in UTF-8, nothing trimmed; empty until accepted.
    QByteArray passphrase() const { return m_passphrase; }

    void accept() override;

private:
    void showStrength();
    void refuse(const QString &problem, QLineEdit *box);

    Purpose m_purpose;
    QByteArray m_passphrase;
    QLabel *Explanation = nullptr;
    QLabel *FileName = nullptr;
    SkinLabel *PassphraseCaption = nullptr;
    QLineEdit *Passphrase = nullptr;
    SkinLabel *AgainCaption = nullptr;
    QLineEdit *PassphraseAgain = nullptr;
    QLabel *Strength = nullptr;
    QLabel *Problem = nullptr;
    QPushButton *AcceptButton = nullptr;
    QPushButton *CancelButton = nullptr;
};
