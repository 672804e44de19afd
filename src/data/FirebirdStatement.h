#pragma once

#include "core/Result.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace quelvo {

class FirebirdTransaction;

// One SQL statement prepared through the Firebird client library on an attachment and run,
// as often as wanted, in any transaction of that attachment (FirebirdTransaction). Values
// come and go as QVariant of the same types Qt's Firebird driver uses, so a row reads the
// same whichever way it was read. Parameters are positional (?) or named (:NAME); named ones
// are bound by name with bindNamed().
class FirebirdStatement
{
public:
    // How a column's value is handed out.
    enum class Form {
        AsIs,        // as the driver would: blobs as bytes, CHAR(n) with its padding
        Text,        // a text blob as text
        TrimmedChar, // CHAR(n) without the trailing blanks the padding leaves
    };

    struct Column
    {
        QString name;     // the column's alias, upper case
        QString relation; // table the column comes from (empty for expressions)
        QMetaType::Type type = QMetaType::UnknownType;
        int sqlType = 0; // SQL_xxx without the nullable bit
        int subType = 0; // blob sub-type (1 = text)
        int length = 0;  // bytes
        int scale = 0;
        bool nullable = true;
    };

    FirebirdStatement();
    ~FirebirdStatement();
    FirebirdStatement(const FirebirdStatement&) = delete;
    FirebirdStatement& operator=(const FirebirdStatement&) = delete;

    // Prepares `sql` on the transaction's attachment.
    Status prepare(FirebirdTransaction& transaction, const QString& sql);
    bool isPrepared() const;
    QString sql() const;

    int parameterCount() const;
    // The names of the parameters in order, upper case; empty for a positional one.
    const QStringList& parameterNames() const;
    int columnCount() const;
    const Column& column(int index) const;
    // A SELECT: execute() opens a cursor that fetch() walks.
    bool hasCursor() const;

    // Runs the statement in `transaction` with the positional values. A SELECT opens its
    // cursor; a statement with RETURNING has its one row ready for fetch().
    Status execute(FirebirdTransaction& transaction, const QVariantList& values = {});
    // The same with the values of named parameters (missing names are null).
    Status executeNamed(FirebirdTransaction& transaction, const QVariantMap& values);
    // The next row; false after the last one.
    Result<bool> fetch();
    // A value of the current row into `out`. Blobs are read in the transaction of the execute().
    Status readValue(int column, Form form, QVariant& out) const;
    Result<QVariant> value(int column, Form form = Form::AsIs) const;
    // Rows inserted, updated or deleted by the last execute().
    Result<int> rowsAffected() const;
    void closeCursor();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace quelvo
