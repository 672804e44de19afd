#pragma once

#include "registry/PatientSearchOrder.h"

#include <QMetaType>
#include <QString>

namespace quelvo {

// One search of the search window: the text as typed, the mode and the order.
struct PatientSearchQuery
{
    enum class Mode { Nome, Fonema };

    // The two searches of the window. The list holds exactly the rows they return.
    static inline const QString kNomeSelect =
        QStringLiteral("Select NOME, DNASCIMENTO, NOMEID, FONEMA_NOME, CADASTRO_APAGADO from CADASTRO "
                       "where Upper(Nome) like :NOME and CADASTRO_APAGADO <> 'S' ");
    static inline const QString kFonemaSelect =
        QStringLiteral("SELECT  NOME, DNASCIMENTO, NOMEID, FONEMA_NOME, CADASTRO_APAGADO from CADASTRO "
                       "WHERE FONEMA_NOME LIKE '%'|| FCodiFONPT_BR(:NOME)||'%'and CADASTRO_APAGADO <> 'S'");

    // Texts shorter than this search for kShortTextStandIn, which practically no name holds.
    static constexpr int kMinimumLength = 3;
    static inline const QString kShortTextStandIn = QStringLiteral("ZZZZZZZZZ");
    // From this length on the window searches by sound.
    static constexpr int kPhoneticLength = 9;
    // Rows of the first answer when the list does not say how many it shows at once.
    static constexpr int kScreenful = 40;

    QString text;
    Mode mode = Mode::Nome;
    PatientSearchOrder order = PatientSearchOrder::byName();
    // The rows the list shows at once: the first answer holds this many (fewer when the list
    // is shorter) and the rest follow. It changes how soon the list answers, never its rows.
    int firstRows = kScreenful;

    // The mode a text of this length gets when it is typed.
    static Mode modeFor(const QString& text) { return text.size() >= kPhoneticLength ? Mode::Fonema : Mode::Nome; }
    static QString modeCaption(Mode mode)
    {
        return mode == Mode::Fonema ? QStringLiteral("FONEMA") : QStringLiteral("NOME");
    }

    // The search text in upper case. A letter whose capital Windows-1252 cannot hold (µ)
    // keeps its own form, as the database's UPPER does.
    static QString upper(const QString& text);

    // The value of :NOME: "%" + text + "%" in upper case, or built from kShortTextStandIn
    // when the text has fewer than kMinimumLength characters.
    QString parameter() const;

    bool operator==(const PatientSearchQuery& other) const
    {
        return text == other.text && mode == other.mode && order == other.order;
    }
    bool operator!=(const PatientSearchQuery& other) const { return !(*this == other); }
};

} // namespace quelvo

Q_DECLARE_METATYPE(quelvo::PatientSearchQuery)
