#pragma once

#include "core/Session.h"
#include "exam/ExamRequestData.h"
#include "printing/PrintDocument.h"

#include <QList>

namespace quelvo {

class PageGeometry;
class ScreenTexts;

// The complementary-exam request: a landscape sheet in two halves listing the whole exam
// catalogue by name with a box per exam, the exams of the exam ticked on the left. The right
// half is, by screen row 73 and the exams entered:
//   - two-copy mode (PRTPOSV(73) greater than 1): the same data and ticks, one copy for the
//     laboratory and one for the worker;
//   - X-ray mode (an exam of key 98 named with "RX", any case): the worker's data and the
//     X-ray exams' names, large;
//   - the blank form otherwise, for the physician to fill in by hand.
//
// The list's half pitch is SCRPOSV(73) (default 100 printer pixels). A half holds three
// columns of 40u; when the catalogue needs more at that pitch the pitch is lowered to the
// largest that fits, though never below half a line of the list's size. Entries that still
// do not fit are not printed, and leftOutEntries()/leftOutMessage() say how many.
class ExamRequestDocument : public PrintDocument
{
public:
    enum class Mode { Blank, TwoCopies, XRay };

    static constexpr int kSettingsRow = 73;
    static constexpr int kDefaultPitch = 100;
    static constexpr int kXRayKey = 98;
    static inline const QList<int> kNeverTicked = {87, 88, 93, 97, 98, 99};
    // Buttons from here on are procedures, never ticked.
    static constexpr int kFirstProcedureButton = 71;

    ExamRequestDocument(ExamRequestData data, Session session, QString home, const ScreenTexts* screens);

    QString title() const override { return QStringLiteral("Exames Complementares"); }
    QPageLayout::Orientation orientation() const override { return QPageLayout::Landscape; }
    Status draw(PrintCanvas& canvas) override;

    // The mode of a printing with `copies` read from PRTPOSV(73).
    static Mode mode(const ExamRequestData& data, int copies);
    // Whether the request ticks the catalogue entry of `key`.
    static bool isTicked(const ExamRequestData& data, int key);

    // After draw(): the catalogue entries that did not fit on the sheet, and the message
    // that says so (empty when everything printed).
    int leftOutEntries() const { return m_leftOut; }
    QString leftOutMessage() const;
    // After draw(): the half pitch used.
    int pitch() const { return m_pitch; }

private:
    ExamRequestData m_data;
    Session m_session;
    QString m_home;
    const ScreenTexts* m_screens;
    int m_leftOut = 0;
    int m_pitch = kDefaultPitch;
};

} // namespace quelvo
