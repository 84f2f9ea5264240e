#pragma once

#include "store/audittrail.h"
#include "ui/windowtheme.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class RecordSet;
class SkinLabel;

// The audit trail: every change and outward action, newest first, narrowed
// by code, kind and solar dates; a check of its chain; and an export to CSV.
class FrmAuditTrail : public QWidget
{
    Q_OBJECT

public:
    explicit FrmAuditTrail(QWidget *parent = nullptr);
    ~FrmAuditTrail() override;

    // How many entries the list shows at most; an export holds them all.
    static constexpr int kShownEntries = 2000;

signals:
    // The window closed; whoever opened it shows itself again.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFilterPanel();
    void buildList();
    void buildCommandPanel();
    // The filter as typed; false (and the operator told) when a date is not one.
    bool readFilter(AuditTrail::Filter *filter);
    void Show_Click();
    void Verify_Click();
    void ExportCsv_Click();

    RecordSet *Adodc1 = nullptr;
    std::unique_ptr<WindowTheme> m_theme;
    QLineEdit *Text1 = nullptr;  // the theme box
    SkinLabel *Title = nullptr;
    QLineEdit *CodeFilter = nullptr;
    QComboBox *ActionFilter = nullptr;
    QLineEdit *FromDate = nullptr;
    QLineEdit *ToDate = nullptr;
    QPushButton *ShowEntries = nullptr;
    QTableWidget *Entries = nullptr;
    SkinLabel *Count = nullptr;
    QPushButton *VerifyChain = nullptr;
    QPushButton *ExportCsv = nullptr;
    QPushButton *CloseWindow = nullptr;
};
