#pragma once

#include "core/Result.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace quelvo {

class AppContext;
class CompanyModule;
class FieldBinder;

// The company page's "COORDENADOR DO PCMSO": the company's own coordinating physician, who
// may be printed on the certificate. "Inserir" edits the company's coordinator, or starts
// one (asking whether it is the practice's coordinator, whose data it then takes).
class CompanyCoordinatorForm : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("COORDENADOR DO PCMSO");
    static inline const QString kPracticeQuestion =
        QStringLiteral("O coordenador do PCMSO desta empresa é o médico coordenador da clínica?");
    static inline const QString kLeaveQuestion = QStringLiteral("Gravar alteração dos coordenadores?");

    CompanyCoordinatorForm(AppContext& context, CompanyModule& module, QWidget* parent = nullptr);

    void pageShown();
    void insert();
    void remove();
    bool save();
    void cancel();

    FieldBinder* binder() const { return m_binder; }

private:
    QLineEdit* addLine(const QString& name, const QString& field, int maxLength);
    void updateButtons();
    void show(const Status& status);

    AppContext& m_context;
    CompanyModule& m_module;
    FieldBinder* m_binder = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace quelvo
