#pragma once

#include "audiometry/AudioReportData.h"
#include "core/Session.h"
#include "printing/PrintDocument.h"

#include <QStringList>

namespace quelvo {

class ScreenTexts;

// The printed audiometry report: one portrait page with the heading, the worker's
// identification, the audiogram with its legend, the conduct suggestions, the threshold
// table and evaluation, the speech audiometry, the first questionnaire, the declarations and
// the signatures. It draws from an AudioReportData only (AudioReportLoader reads it).
//
// Positions are in units of about a millimetre (u = round(dpi / 25)) around the page centre,
// moved by the offsets of screen rows 70 to 72. A block keeps its place unless an earlier
// block of the same column reaches it; then it starts below that block. Questionnaire rows
// that would reach the declarations go on to a second page under the same heading.
class AudioReport : public PrintDocument
{
public:
    static inline const QString kTitle = QStringLiteral("AUDIOMETRIA OCUPACIONAL");
    static inline const QString kSuggestions = QStringLiteral("SUGESTÕES");
    static inline const QString kQuestionnaire = QStringLiteral("Q U E S T I O N Á R I O");
    static inline const QString kObservations = QStringLiteral("O B S E R V A Ç Õ E S");
    static inline const QString kIncludeInPca = QStringLiteral("Incluir no PCA");
    static inline const QString kExcludeFromPca = QStringLiteral("Excluir do PCA");
    static constexpr int kReportTextLines = 11;

    AudioReport(AudioReportData data, Session session, QString home, const ScreenTexts* screens);

    QString title() const override { return QStringLiteral("Audiometria"); }
    Status draw(PrintCanvas& canvas) override;

    // The exam type as the exam window names it ("Admissional", …); the code when unknown.
    static QString examTypeText(const QString& code);
    // "+ de 14 horas." for no value or 15, else the number of hours.
    static QString restText(const std::optional<int>& hours);
    // The suggestion lines of the job's conducts; `captions` are screen rows 33 to 39.
    static QStringList suggestions(const AudioReportData& data, const QStringList& captions);

private:
    struct Layout;

    void drawFrame(PrintCanvas& canvas, const Layout& g, int innerBottom, bool audiogramBox);
    void drawHeading(PrintCanvas& canvas, const Layout& g);
    // Returns the audiogram section's top.
    int drawIdentification(PrintCanvas& canvas, const Layout& g);
    // A further page: the frame, the heading and the identification.
    void startPage(PrintCanvas& canvas, const Layout& g);
    // Ends above `limit`; returns the y below the last line.
    int drawEvaluation(PrintCanvas& canvas, const Layout& g, int top, int limit);
    int drawSpeech(PrintCanvas& canvas, const Layout& g);
    int drawLegendAndSuggestions(PrintCanvas& canvas, const Layout& g, int top, const QStringList& lines);
    void drawQuestionnaire(PrintCanvas& canvas, const Layout& g, int top);
    void drawFooter(PrintCanvas& canvas, const Layout& g);

    AudioReportData m_data;
    Session m_session;
    QString m_home;
    const ScreenTexts* m_screens;
};

} // namespace quelvo
