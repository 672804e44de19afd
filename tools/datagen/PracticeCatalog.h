#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quelvo::datagen {

// A risk agent of the practice's risk tables and the complementary exams its exposure calls
// for in the health programme.
struct AgentInfo
{
    QString risk; // risk type ("Físico", "Químico", ...)
    QString agent;
    QStringList exams;          // admission and other exams (names of the exam catalogue)
    QStringList dismissalExams; // dismissal exam
};

struct FunctionInfo
{
    QString name;
    QString cbo;        // occupation code, "7243-15"
    QStringList agents; // risks inherent to the function
    QStringList exams;  // further programmed exams ("*" first: admission only)
    double femaleShare = 0.4;
    QString activity; // activity description of the function history
};

struct SectorInfo
{
    QString name;
    QStringList agents; // risks of the whole sector
    QStringList functions;
};

struct ActivityInfo
{
    QStringList prefixes; // first words of the company name
    QString cnae;         // activity code, 7 digits
    QStringList sectors;
};

// What a practice's client companies look like: kinds of business with their sectors,
// functions, risk agents and programmed exams, and the texts that fill clinical records.
class PracticeCatalog
{
public:
    PracticeCatalog();

    const QList<AgentInfo>& agents() const { return m_agents; }
    const QList<FunctionInfo>& functions() const { return m_functions; }
    const QList<SectorInfo>& sectors() const { return m_sectors; }
    const QList<ActivityInfo>& activities() const { return m_activities; }
    const AgentInfo* agent(const QString& name) const;
    const FunctionInfo* function(const QString& name) const;
    const SectorInfo* sector(const QString& name) const;

    static QStringList riskTypes(); // "Biológico", "Ergonômico", "Físico", "Químico", "Sem Risco"
    static QStringList companyNames();

    // Free texts of the records.
    static QStringList pastHistory();
    static QStringList familyHistory();
    static QStringList allergies();
    static QStringList currentDiseases();
    static QStringList medications();
    static QStringList photoNotes();
    static QStringList vaccines();
    static QStringList findings(); // clinical findings (EMO.ANATXT*)
    static QStringList guidance(); // evaluation texts for altered exams
    static QStringList injuries(); // work accidents: injury, diagnosis
    static QStringList accidentTexts();
    static QStringList hospitals();
    static QStringList bookingMessages();
    static QStringList physicianNames();

private:
    QList<AgentInfo> m_agents;
    QList<FunctionInfo> m_functions;
    QList<SectorInfo> m_sectors;
    QList<ActivityInfo> m_activities;
};

} // namespace quelvo::datagen
