#pragma once

#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quelvo {

class AppContext;
class PrintDocument;
class ScreenTexts;

// What one printing of a document is for: a record (its key as typed, e.g. an EMOID), or a
// company and a period with an optional sector. A blank form takes nothing.
struct DocumentRequest
{
    QString key;
    int firmaId = 0;
    QDate inicio;
    QDate fim;
    int setorId = 0;
};

// The documents of the program by name, as the command line (`quelvo --pdf <nome>`) and the
// windows print them. Each feature folder adds its own documents; the program builds the one
// catalogue at start-up.
class DocumentCatalogue
{
public:
    enum class Scope { Blank, Record, CompanyPeriod };

    using Factory = std::function<Result<std::unique_ptr<PrintDocument>>(
        AppContext& context, const ScreenTexts* screens, const DocumentRequest& request)>;

    struct Kind
    {
        QString name;        // command-line name, e.g. "anamnese"
        QString description; // one line for `--pdf list`
        QString command;     // the action whose right the user needs to print it
        Scope scope = Scope::Blank;
        QString keyName; // what --key holds for a record document ("EMOID", "NOMEID", ...)
        Factory make;
    };

    void add(Kind kind);
    const Kind* find(const QString& name) const;
    QStringList names() const;
    const QList<Kind>& kinds() const { return m_kinds; }

private:
    QList<Kind> m_kinds;
};

} // namespace quelvo
