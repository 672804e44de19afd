/*
 * Keeps the exam window's outside hooks, set once the program starts and read afterwards. Tools
 * and document printers live in hashes keyed by their enum value cast to int, and registering an
 * empty callback removes the key, so `hasTool` and `hasDocument` are true only for entries that
 * can run. Every call through a stored function first checks that the function is set, so an unset
 * hook does nothing instead of throwing.
 */
#include "exam/ExamWindowRegistry.h"

namespace quelvo {

void ExamWindowRegistry::registerTool(Tool tool, ToolEntry entry)
{
    // Only `open` decides whether the tool is kept; `close` may be empty, which `closeTool`
    // tolerates.
    if (entry.open)
        m_tools.insert(static_cast<int>(tool), std::move(entry));
    else
        m_tools.remove(static_cast<int>(tool));
}

bool ExamWindowRegistry::hasTool(Tool tool) const
{
    return m_tools.contains(static_cast<int>(tool));
}

void ExamWindowRegistry::openTool(Tool tool, ExamRecord& record, QWidget* examWindow) const
{
    const auto found = m_tools.constFind(static_cast<int>(tool));
    // Tests `open` again because an entry's functions can be checked only when called.
    if (found != m_tools.constEnd() && found->open)
        found->open(record, examWindow);
}

void ExamWindowRegistry::closeTool(Tool tool) const
{
    const auto found = m_tools.constFind(static_cast<int>(tool));
    if (found != m_tools.constEnd() && found->close)
        found->close();
}

void ExamWindowRegistry::registerDocument(Document document, Printer printer)
{
    if (printer)
        m_printers.insert(static_cast<int>(document), std::move(printer));
    else
        m_printers.remove(static_cast<int>(document));
}

bool ExamWindowRegistry::hasDocument(Document document) const
{
    return m_printers.contains(static_cast<int>(document));
}

Status ExamWindowRegistry::print(Document document, const PrintJob& job, QWidget* parent) const
{
    const auto found = m_printers.constFind(static_cast<int>(document));
    // An unregistered document is not printed: the caller gets an error whose text is
    // `kComingSoon`.
    if (found == m_printers.constEnd())
        return makeError(kComingSoon);
    return (*found)(job, parent);
}

void ExamWindowRegistry::openNewFunction() const
{
    if (m_newFunction)
        m_newFunction();
}

QString ExamWindowRegistry::audiometryReport(const QVariant& emoId) const
{
    // With a null id or no report function the result is an empty string, and the function is
    // never called.
    return m_report && !emoId.isNull() ? m_report(emoId) : QString();
}

} // namespace quelvo
