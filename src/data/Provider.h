#pragma once

#include <QString>
#include <QStringList>

namespace quelvo {

// How the key of a new row is obtained.
enum class KeyScheme {
    None,                 // the key is typed or set by the program
    ProvisionalGenerator, // negative key in memory; the generator's next value replaces it at apply
    Trigger,              // the database trigger sets it; the row is inserted with its negative key
    NextByMaximum,        // drawn when the row is created, from a generator kept at the table's maximum
    GeneratorAtCreation,  // the generator's next value, drawn when the row is created
};

// What post() of a set read from the database does with its pending rows.
enum class ApplyOnPost {
    Off,              // post() changes the rows in memory; applyUpdates() writes them
    KeepOnRefusal,    // post() applies at once; a row the database refuses stays in edit as typed
    DiscardOnRefusal, // post() applies at once; when the database refuses, every pending change is
                      // discarded (apply or discard)
};
// With either way of applying on post, a lost connection keeps every pending change and the
// row in edit: nothing the connection could not send is discarded.

// The query → provider part of a record set: what is selected, which table rows are
// written to and how rows are located (by the key fields alone).
struct Provider
{
    QString table;     // table the rows are written to (also the TABELA of the change packet)
    QString selectSql; // the select; named parameters (:NAME) come from the set's parameters
    QStringList keyFields;
    KeyScheme keyScheme = KeyScheme::None;
    QString generator;                          // generator that feeds the (first) key field
    QStringList readOnlyFields;                 // selected but never written (joined or computed columns)
    bool publishTable = true;                   // the change packet carries TABELA
    ApplyOnPost applyOnPost = ApplyOnPost::Off; // for the set at the top of a nested tree

    // A provider keyed by one field; with a generator its new rows carry provisional keys
    // that the generator's values replace when they are written.
    static Provider keyed(const QString& table, const QString& select, const QString& key,
                          const QString& generator = {})
    {
        Provider p;
        p.table = table;
        p.selectSql = select;
        p.keyFields = {key};
        if (!generator.isEmpty()) {
            p.keyScheme = KeyScheme::ProvisionalGenerator;
            p.generator = generator;
        }
        return p;
    }
};

} // namespace quelvo
