#pragma once

#include "core/Result.h"
#include "data/FieldDef.h"
#include "data/RowStore.h"

#include <QList>
#include <QString>

#include <memory>

namespace quelvo {

// The local file of a record set (reference tables kept on the workstation): a CBOR map
// {format, version, fields: [{name, type, size, required, textBlob}], rows: [[...]]}, written
// through a temporary file so a reader never meets half a file.
class RecordSetFile
{
public:
    struct Contents
    {
        QList<FieldDef> fields;
        std::shared_ptr<RowStore> store; // rows as read, unchanged; each with `detailCount` empty detail slots
    };

    // Writes the rows' values of the fields that are not calculated.
    static Status write(const QString& path, const QList<FieldDef>& fields, const std::vector<Row>& rows);
    static Result<Contents> read(const QString& path, int detailCount = 0);
};

} // namespace quelvo
