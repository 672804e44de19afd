#pragma once

#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

namespace quelvo {

class InstallationSettings;
class SchemaBuilder;

// The steps of the schema upgrade, in their order. Most are guarded by the presence or
// absence of a marker table in the list read before the first step; the others test single
// columns or objects. Each brings what it owns to the creation script's form through the
// builder, which skips whatever is already there, so a step interrupted halfway runs again
// cleanly at the next start.
class SchemaUpgradeSteps
{
public:
    struct Step
    {
        int number;
        const char* name; // the marker table or the object the step is about
        Status (SchemaUpgradeSteps::*run)();
    };

    SchemaUpgradeSteps(SchemaBuilder& builder, const InstallationSettings& settings, const QDate& today,
                       const QSet<QString>& listed);

    static const QList<Step>& all();

    // Runs one step; `held()` tells afterwards whether its guard held.
    Status run(const Step& step);
    bool held() const { return m_held; }

private:
    bool listed(const QString& name) const;
    void hold() { m_held = true; }

    // A marker step that only creates its table (with keys, indices and foreign keys).
    Status tableStep(const QString& marker);
    // A marker step made of a generator, its table and the key trigger.
    Status generatedTableStep(const QString& marker, const QString& generator, qint64 start, const QString& trigger,
                              const QString& key);

    Status logRetention();
    Status changeLog();
    Status auditSwitches();
    Status admissionExamMap();
    Status functionRiskMap();
    Status eventTables();
    Status oldReportView();
    Status reportView();
    Status oldUserTable();
    Status profiles();
    Status invoices();
    Status priceList();
    Status invoiceProcedures();
    Status invoiceCompanies();
    Status invoiceProgramme();
    Status invoiceTexts();
    Status oldChangeTable();
    Status functionHistoryKey();
    Status personalAudiometry();
    Status bookingMessages();
    Status visualAcuity();
    Status spirometerOutput();
    Status audiometryProtection();
    Status examConducts();
    Status dismissalExamMap();
    Status companyCoordinator();
    Status referenceSpirometry();
    Status abnormalityChecklist();
    Status otherExamMap();
    Status testColumns();
    Status regulatoryConducts();
    Status emailContacts();
    Status coordinatorColumns();
    Status preliminaryQuestions();
    Status receipts();
    Status passwordColumns();
    Status audiometerKeyColumn();
    Status accessControl();
    Status generatedKeys();
    Status diseaseFullText();
    Status phoneticCode();
    Status restOfScript();
    Status nameIndex();
    Status historyKeyRestricts();

    SchemaBuilder& m_b;
    const InstallationSettings& m_settings;
    QDate m_today;
    const QSet<QString>& m_listed;
    bool m_held = false;
};

} // namespace quelvo
