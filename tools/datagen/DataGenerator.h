#pragma once

#include "BatchWriter.h"
#include "GeneratorOptions.h"
#include "NameCatalog.h"
#include "Places.h"
#include "PracticeCatalog.h"
#include "Random.h"
#include "core/Result.h"

#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quelvo {
class Database;
}

namespace quelvo::datagen {

// Fills a database made from the base schema with a coherent practice: client companies
// with sectors, functions, risk maps and programmed exams; workers with documents,
// addresses, clinical history, vaccinations and photos; their jobs with function history
// and risk lists; occupational exams of every type with conclusion, conducts,
// complementary exams, audiometries and spirometries; the appointment book of the last
// days; and a few rows of each kind deleted by flag. Keys are written explicitly, starting
// after what the database already holds, and every generator is moved to its table's
// maximum at the end, so the program goes on from there. The same seed and reference date
// give the same rows.
class DataGenerator
{
public:
    // Changes whenever the same options would give other rows (cached databases are rebuilt).
    static constexpr int formatVersion = 2;

    DataGenerator(Database& db, GeneratorOptions options);
    ~DataGenerator();

    // Progress messages (Portuguese, one line each).
    void setProgress(std::function<void(const QString&)> progress) { m_progress = std::move(progress); }

    Status run();

    // Rows written per table, in the order the tables were filled.
    QList<QPair<QString, qint64>> counts() const;
    QString municipalitySource() const { return m_places.source(); }

    // Tables whose key is drawn from a generator, with that generator.
    struct KeyedTable
    {
        QString table;
        QString keyColumn;
        QString generator;
    };
    static QList<KeyedTable> keyedTables();

private:
    struct JobRisk
    {
        int riscoId = 0;
        int agenteId = 0;
        QString exposure; // sector map's exposure text, empty for risks of the function itself
        bool noise = false;
    };

    struct FunctionRef
    {
        int funcaoId = 0;
        int setorId = 0;
        int catalogIndex = 0;
        QList<JobRisk> risks;
        QList<int> admission; // EXAME keys programmed for each kind of exam
        QList<int> periodic;
        QList<int> dismissal;
        bool noise = false;
        int headCount = 0;
    };

    struct CompanyRef
    {
        int firmaId = 0;
        QString uf;
        QString municipio;
        std::vector<FunctionRef> functions;
        int male = 0;
        int female = 0;
    };

    struct Person
    {
        QString name;
        QDate birth;
        bool female = false;
    };

    struct Hearing
    {
        std::array<int, 8> right{};
        std::array<int, 8> left{};
        double notchRate = 0; // dB per year of noise exposure
    };

    struct Audiogram
    {
        std::array<int, 8> airRight{};
        std::array<int, 8> airLeft{};
        std::array<int, 5> boneRight{};
        std::array<int, 5> boneLeft{};
        QChar laudo;
        QChar origem;
        QChar agravo;
    };

    struct Booking
    {
        qint64 nomeId = 0;
        QString name;
        bool female = false;
        int firmaId = 0;
    };

    struct PlannedExam
    {
        QDate date;
        QString tipo;
        QString retorno;
    };

    Status prepare();
    Status loadCatalogue();
    Status loadPlaces();
    Status ensureReferenceRows();
    Result<int> ensureRisk(const QString& risk);
    Result<int> ensureAgent(int riscoId, const QString& agent);
    JobRisk riskOf(const AgentInfo& agent) const;
    Status insertDirect(const QString& sql, const QVariantList& values);
    void registerTables();
    Status generateCompanies();
    Status generateWorkers();
    Status generateWorker(int index);
    Status generateTodaysBook();
    Status finishCounts();
    Status moveGenerators();
    Status moveGeneratorsInTransaction();
    Status refreshIndexStatistics();

    qint64 nextKey(const QString& table);
    int examId(const QString& name) const;
    QList<int> examIds(const QStringList& names, bool admission) const;
    void report(const QString& text);
    QString seconds() const;
    void reportWorkers(int done);

    Person makePerson(int index);
    std::vector<PlannedExam> planJob(int examCount, const QDate& lastDate, bool ended, const QDate& earliest);
    const FunctionRef& pickFunction(const CompanyRef& company, bool female, int avoid = -1);
    int pickCompany();
    QString chooseConclusion(const QString& tipo);
    Audiogram audiogram(const Hearing& hearing, int age, double noiseYears);
    void writeAudiometry(qint64 emoId, const QDate& date, const Audiogram& a);
    void book(const QDate& day, qint64 nomeId, const QString& name, bool female, int firmaId, const QString& contato);

    Database& m_db;
    GeneratorOptions m_options;
    Random m_random;
    NameCatalog m_names;
    PracticeCatalog m_catalog;
    Places m_places;
    std::unique_ptr<BatchWriter> m_writer;
    std::function<void(const QString&)> m_progress;
    QElapsedTimer m_clock;

    QMap<QString, qint64> m_nextKey;
    QMap<QString, int> m_examIds; // lower-case catalogue name -> EXAME key
    QMap<int, QString> m_examNames;
    QMap<QString, int> m_riskIds;
    QMap<QPair<int, QString>, int> m_agentIds;
    QMap<QString, int> m_cboIds;
    QMap<QString, int> m_cidIds;
    QMap<QString, int> m_cnaeIds;
    QMap<QString, int> m_cpIssuers; // state -> EMISSOR key of "DRT-.."
    QMap<QString, int> m_ciIssuers; // state -> EMISSOR key of the identity issuer
    QList<int> m_examiners;
    QList<int> m_audiometers;
    QString m_homeState;
    QString m_homeTown;

    std::vector<CompanyRef> m_companies;
    std::vector<double> m_companyWeights;
    std::vector<Person> m_people;
    QMap<QDate, int> m_bookedPerDay;
    std::vector<Booking> m_todaysBook;
    int m_photos = 0;
    double m_examsPerWorker = 0;
    int m_reportedPercent = -1;
};

} // namespace quelvo::datagen
