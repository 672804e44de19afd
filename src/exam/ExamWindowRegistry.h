#pragma once

#include "core/Result.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace quelvo {

class ExamRecord;

// What the exam window reaches outside its own folder: the windows of the tests and
// documents that hang off an exam (audiometry, spirometry, vision, prescriptions and
// certificates, questionnaires, the exam catalogue), its printed documents, the appointment
// book and the job window. The program fills it when it starts; the exam window asks it.
// A tool or document nobody registered leaves its button disabled ("Disponível em breve").
class ExamWindowRegistry
{
public:
    static inline const QString kComingSoon = QStringLiteral("Disponível em breve");

    enum class Tool { Audiometry, Spirometry, Vision, Prescription, Questionnaires, Catalogue };
    enum class Document { Aso, ExamRequest, ExamSheet, CatForm };

    // A window of the current exam: opened over the exam window, closed (freed) on request.
    struct ToolEntry
    {
        std::function<void(ExamRecord& record, QWidget* examWindow)> open;
        std::function<void()> close;
    };

    // What a document prints: the exam record (its current exam) and, for the certificate,
    // the function-history row (FUNCAOANTID) whose sector and function are printed.
    struct PrintJob
    {
        ExamRecord* record = nullptr;
        QVariant historyRowId;
    };
    using Printer = std::function<Status(const PrintJob& job, QWidget* parent)>;

    // The appointment book's current entry, as the exam window's closing rules read it.
    struct BookEntry
    {
        QString workerKey; // the entry's worker key, kept as text (EMAIL)
        QString message;
    };
    struct BookHooks
    {
        std::function<bool()> isOpen;
        std::function<void()> minimise;
        std::function<void()> restore;
        std::function<std::optional<BookEntry>()> currentEntry;
        // Removes the worker's entry of the day and refreshes the book.
        std::function<Status(const QVariant& nomeId)> removeWorkerEntry;
        // Opens the book (after the exam sheet was printed).
        std::function<void()> open;
    };

    void registerTool(Tool tool, ToolEntry entry);
    bool hasTool(Tool tool) const;
    void openTool(Tool tool, ExamRecord& record, QWidget* examWindow) const;
    void closeTool(Tool tool) const;

    void registerDocument(Document document, Printer printer);
    bool hasDocument(Document document) const;
    Status print(Document document, const PrintJob& job, QWidget* parent) const;

    void setBookHooks(BookHooks hooks) { m_book = std::move(hooks); }
    const BookHooks& book() const { return m_book; }
    bool bookOpen() const { return m_book.isOpen && m_book.isOpen(); }

    // "Outro" after a new exam of a dismissed worker: the job window opens on a new function.
    void setNewFunctionOpener(std::function<void()> opener) { m_newFunction = std::move(opener); }
    bool hasNewFunctionOpener() const { return static_cast<bool>(m_newFunction); }
    void openNewFunction() const;

    // The audiometry report text of an exam (read-only on the evaluation page).
    void setAudiometryReport(std::function<QString(const QVariant& emoId)> report) { m_report = std::move(report); }
    QString audiometryReport(const QVariant& emoId) const;

private:
    QHash<int, ToolEntry> m_tools;
    QHash<int, Printer> m_printers;
    BookHooks m_book;
    std::function<void()> m_newFunction;
    std::function<QString(const QVariant&)> m_report;
};

} // namespace quelvo
