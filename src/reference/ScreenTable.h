#pragma once

#include "core/Result.h"
#include "printing/ScreenTexts.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace quelvo {

class LocalTables;
class RecordSet;

// The screen table at run time: captions, colours, print adjustments and default texts
// of the practice, read by screen id from the workstation's copy (T_Screen, file
// Tela.cds). A change is stored in the database's QVX20SCR and applied at once; only when
// that worked is Tela.cds written again from the database and read back.
//
// Printed documents read their adjustments through the ScreenTexts side of it. Nothing here
// opens a box: errors are returned (LocalTables::errorBox() gives the box that shows one).
class ScreenTable : public QObject, public ScreenTexts
{
    Q_OBJECT
public:
    static constexpr int kFirstColourId = 152;
    static constexpr int kLastColourId = 184;
    static constexpr int kMainBackgroundId = 172;
    static constexpr int kDeletePasswordId = 185;
    static constexpr int kClockColourId = 186;
    // Row of the distributed-files table that carries Tela.cds to the other workstations.
    static constexpr int kDistributedFileHandle = 12;
    // The right to change the practice's captions and colours by the gestures of the windows.
    static inline const QString kCustomiseRight = QStringLiteral("ActTelas");

    // Columns of the table.
    static inline const QString kTexto = QStringLiteral("TEXTO");
    static inline const QString kScrPosV = QStringLiteral("SCRPOSV");
    static inline const QString kScrPosH = QStringLiteral("SCRPOSH");
    static inline const QString kPrtPosV = QStringLiteral("PRTPOSV");
    static inline const QString kPrtPosH = QStringLiteral("PRTPOSH");

    explicit ScreenTable(LocalTables& tables);

    // --- reading (the local copy) ------------------------------------------------------------
    bool contains(int id) const;
    // A column of the id; a null string when the id is missing or the column is null,
    // which means "not customised": the caller keeps its default.
    QString value(int id, const QString& column) const;
    // A column by field (TEXTO unless told), as documents read it.
    QString text(int id, ScreenField field = ScreenField::Texto) const override;
    QList<int> screenIds() const override;
    // An adjustment column as a signed integer for the windows; nothing when null, empty or
    // not a number. Documents read theirs through PrintSettings, which refuses a value that
    // is not a number.
    std::optional<int> adjustment(int id, const QString& column) const;
    // The colour kept in TEXTO; an invalid colour when not customised.
    QColor colour(int id) const;

    // --- changes (database, then the local file) -------------------------------------------------
    // Whether the logged-in user may change captions and colours by the windows' gestures.
    bool customisingAllowed() const;
    // The delete password's row is refused here. A local file that could not be written is
    // the error LocalTables::kFileNotWritten.
    Status setText(int id, const QString& text);
    Status setColour(int id, const QColor& colour);
    // Stores the hash of a new delete password (never a password in clear).
    Status setDeletePasswordHash(const QString& hash);
    // Stores Tela.cds in its distributed-files row, so the other workstations take it at
    // their next start.
    Status publish();
    // Clears the window colours (ids 152 to 184 and the clock's 186) in the local copy only,
    // and writes it to Tela.cds.
    Status resetColours();

Q_SIGNALS:
    // The local copy was read again or changed.
    void changed();

private:
    Status store(int id, const QVariant& text);
    void rebuildIndex();
    RecordSet* localSet() const;

    LocalTables& m_tables;
    QHash<int, int> m_rowOf; // screen id -> row of the local set
};

} // namespace quelvo
