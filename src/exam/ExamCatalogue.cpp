/*
 * Edits the catalogue table EXAME through one record set, whose beforePost hook runs checkEntry so
 * every post is validated against the live table. save posts, re-sorts the rows and rewrites the
 * workstation's local copy of the catalogue, then reopens cdsExLab. deleteExam refuses fixed exams
 * and exams named by done or programmed exams, then deletes inside a write transaction. Rule
 * refusals carry the CheckRefused code, so callers can tell them from database failures. publish
 * sends the local file out only after a local copy has been written during this object's life.
 */
#include "exam/ExamCatalogue.h"

#include "core/AppContext.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/Provider.h"
#include "data/RecordSet.h"
#include "data/WriteTransaction.h"
#include "reference/LocalTables.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace quelvo {

namespace {

const QString kExameId = QStringLiteral("EXAMEID");
const QString kExame = QStringLiteral("EXAME");
const QString kBotao = QStringLiteral("BOTAO");
const QString kExLab = QStringLiteral("cdsExLab");

// Audiometry, spirometry, blood count, ECG, glucose, visual acuity, chest and other X-rays,
// gamma-GT and EEG: the exam window, the advisory messages and the exam request look these
// up by key.
constexpr std::array<int, 10> kFixedExams{41, 87, 88, 89, 93, 94, 97, 98, 99, 101};

// The tables that name a catalogue exam: done exams (LAB2.TIPOEXID) and the three
// programmed-exam lists of the functions (no foreign key).
const QStringList kUsesOfAnExam = {
    QStringLiteral("SELECT COUNT(*) FROM LAB2 WHERE TIPOEXID = ?"),
    QStringLiteral("SELECT COUNT(*) FROM MP_EXAMEFUNC WHERE EXAMEID = ?"),
    QStringLiteral("SELECT COUNT(*) FROM MP_EXAMEPER WHERE EXAMEID = ?"),
    QStringLiteral("SELECT COUNT(*) FROM MP_EXAMEDEM WHERE EXAMEID = ?"),
};

// The CheckRefused code marks a catalogue rule, which deleteExam passes on unchanged.
Error refusal(const QString& message)
{
    return makeError(message, {}, ExamCatalogue::CheckRefused);
}

// Letters without their accents, case folded: "Ácido" starts with "a".
QString folded(const QString& text)
{
    // Form D splits an accented letter into its base letter and a non-spacing mark, which the loop
    // then drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

// The checks and the deletion, in the transaction given.
Status deleteIn(WriteTransaction& t, int exameId)
{
    for (const QString& sql : kUsesOfAnExam) {
        // A failing count aborts with its error, and any nonzero count refuses before the DELETE
        // runs.
        auto uses = t.count(sql, {exameId});
        if (!uses)
            return uses.error();
        if (uses.value() > 0)
            return refusal(ExamCatalogue::kExamInUse);
    }
    return t.exec(QStringLiteral("DELETE FROM EXAME WHERE EXAMEID = ?"), {exameId});
}

} // namespace

ExamCatalogue::ExamCatalogue(AppContext& context, LocalTables* tables, QObject* parent)
    : QObject(parent), m_context(context), m_tables(tables)
{
    Provider provider;
    provider.table = QStringLiteral("EXAME");
    // The same columns as the local copy the workstations read.
    provider.selectSql = LocalTables::snapshotSql(LocalTables::kExames);
    provider.keyFields = {kExameId};
    provider.keyScheme = KeyScheme::NextByMaximum;
    provider.generator = QStringLiteral("SEQ_EXAME_EXAMEID");
    provider.applyOnPost = ApplyOnPost::DiscardOnRefusal;
    m_set = new RecordSet(m_context.database, provider, this);
    m_set->setObjectName(QStringLiteral("cdsExame"));
    m_set->setOrder({kExame});
    // Every post of the set first passes checkEntry, and a refusal stops the post.
    m_set->beforePost = [this](RecordSet&) { return checkEntry(); };
}

ExamCatalogue::~ExamCatalogue() = default;

Status ExamCatalogue::open()
{
    if (!m_context.database)
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    return m_set->open();
}

// ---------------------------------------------------------------------------------------
// Editing

Status ExamCatalogue::newExam()
{
    // A pending entry is saved first; if its check or its post fails, no new row is appended.
    if (m_set->isEditing())
        if (Status st = save(); !st)
            return st;
    return m_set->append();
}

bool ExamCatalogue::isEditing() const
{
    return m_set->isEditing();
}

Status ExamCatalogue::checkEntry()
{
    const QString name = m_set->text(kExame).trimmed();
    if (name.isEmpty())
        return refusal(kNameMissing);
    // The trimmed name is written back, so the stored value has no surrounding blanks.
    if (name != m_set->text(kExame))
        m_set->setValue(kExame, name);
    const int nameField = m_set->fieldIndex(kExame);
    const int longest = nameField >= 0 ? m_set->fields().at(nameField).size : 0;
    // The limit comes from the field's declared size: with size 60, a 61-character name is
    // refused, and a size of 0 or a missing field sets no limit.
    if (longest > 0 && name.size() > longest)
        return refusal(kNameTooLong.arg(longest));

    const QVariant button = m_set->value(kBotao);
    int number = 0;
    // An empty button is allowed; otherwise it must be a whole number from kFirstButton to
    // kLastButton.
    if (!button.isNull()) {
        bool ok = false;
        number = button.toInt(&ok);
        if (!ok || number < kFirstButton || number > kLastButton)
            return refusal(kButtonOutOfRange);
    }

    // Against the table as it is now, other workstations' entries included.
    Database* db = m_context.database;
    if (!db)
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    auto others =
        db->exec(QStringLiteral("SELECT EXAME, BOTAO FROM EXAME WHERE EXAMEID <> ?"), {m_set->value(kExameId).toInt()});
    if (!others)
        return db->noteError(others.error());
    QSqlQuery& q = others.value();
    while (q.next()) {
        const QString other = q.value(0).toString().trimmed();
        // Names clash regardless of letter case, so Glicose and GLICOSE count as the same name.
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return refusal(kNameRepeated.arg(other));
        // Buttons clash only when both rows hold one; empty buttons never clash.
        if (!button.isNull() && !q.value(1).isNull() && q.value(1).toInt() == number)
            return refusal(kButtonRepeated.arg(number).arg(other));
    }
    return {};
}

Status ExamCatalogue::save()
{
    if (!m_set->isEditing())
        return {};
    // Applies at once; a refusal of the database discards the pending changes.
    if (Status st = m_set->post(); !st)
        return st;
    // The saved entry goes to its place in the order shown.
    m_set->setOrder(m_set->order());
    return writeLocalCopy();
}

void ExamCatalogue::cancel()
{
    m_set->cancel();
}

Status ExamCatalogue::writeLocalCopy()
{
    // Without local tables there is no copy to write or publish.
    if (!m_tables)
        return {};
    if (Status st = m_tables->writeFile(*m_set, LocalTables::kExames); !st)
        return st;
    // Recorded before the reopen, so publish still sends the written file even if reopening
    // cdsExLab fails.
    m_wroteLocalCopy = true;
    return m_tables->reopen(kExLab);
}

// ---------------------------------------------------------------------------------------
// Deletion

bool ExamCatalogue::isFixedExam(int exameId)
{
    return std::find(kFixedExams.begin(), kFixedExams.end(), exameId) != kFixedExams.end();
}

Status ExamCatalogue::checkDeletable() const
{
    // An entry not yet saved has no key in the table, so it is never treated as a fixed exam.
    if (m_set->state() == RecordSet::State::Insert)
        return {};
    const QVariant id = m_set->value(kExameId);
    if (!id.isNull() && isFixedExam(id.toInt()))
        return refusal(kFixedExam);
    return {};
}

Status ExamCatalogue::deleteExam()
{
    if (!m_set->isActive() || m_set->recNo() < 0)
        return makeError(QStringLiteral("Não há exame para apagar."));
    // An entry not saved yet is only dropped.
    if (m_set->state() == RecordSet::State::Insert) {
        m_set->cancel();
        return {};
    }
    // Pending edits of a saved entry are dropped first, so the key read below is the stored one.
    m_set->cancel();
    if (Status st = checkDeletable(); !st)
        return st;

    Database* db = m_context.database;
    if (!db)
        return makeError(QStringLiteral("Não há conexão com o banco de dados."));
    const int exameId = m_set->value(kExameId).toInt();
    Status st = WriteTransaction::run(*db, [exameId](WriteTransaction& t) { return deleteIn(t, exameId); });
    if (!st) {
        // Rule refusals from deleteIn are returned as they are.
        if (st.error().code == CheckRefused)
            return st;
        const Error& e = st.error();
        // A reference violation from the database is reported as the exam being in use, with the
        // database's text as the detail.
        if (DatabaseError::kindOf(e) == DatabaseError::Kind::Reference)
            return makeError(kExamInUse, e.detail.isEmpty() ? e.message : e.detail, CheckRefused);
        return e;
    }

    const int row = m_set->recNo();
    if (st = m_set->refresh(); !st)
        return st;
    // Stays on the same position, or on the new last row: deleting row 5 of 6 rows leaves 5 rows
    // and moves to row 4.
    m_set->moveTo(std::min(row, m_set->count() - 1));
    return writeLocalCopy();
}

// ---------------------------------------------------------------------------------------
// Moving

bool ExamCatalogue::locateByPrefix(const QString& text)
{
    // There is no search for empty text, on an inactive set, or while an entry is being edited.
    if (text.isEmpty() || !m_set->isActive() || m_set->isEditing())
        return false;
    const int column = m_set->fieldIndex(kExame);
    if (column < 0)
        return false;
    const QString prefix = folded(text);
    // The first row in the current order whose folded name starts with the folded text wins, so
    // aci finds Ácido úrico.
    for (int row = 0; row < m_set->count(); ++row)
        if (folded(m_set->valueAt(row, column).toString()).startsWith(prefix))
            return m_set->moveTo(row);
    return false;
}

void ExamCatalogue::orderBy(const QString& field)
{
    // Unknown fields, and order changes during editing, are ignored.
    if (!m_set->hasField(field) || m_set->isEditing())
        return;
    m_set->setOrder({field});
}

QString ExamCatalogue::orderField() const
{
    // Empty when the set has no order.
    return m_set->order().value(0);
}

QVariant ExamCatalogue::currentExamId() const
{
    // Null for an entry not yet saved, which has no key in the table.
    if (!m_set->isActive() || m_set->recNo() < 0 || m_set->state() == RecordSet::State::Insert)
        return {};
    return m_set->value(kExameId);
}

// ---------------------------------------------------------------------------------------
// Leaving

Status ExamCatalogue::publish()
{
    if (!m_tables || !m_wroteLocalCopy)
        return {};
    // A missing file would go out as an empty table that every workstation then copies.
    if (!QFileInfo::exists(m_tables->filePath(LocalTables::kExames)))
        return {};
    return m_tables->publish(kFileHandle, LocalTables::kExames);
}

} // namespace quelvo
