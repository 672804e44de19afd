#pragma once

#include <QMetaType>
#include <QString>

namespace quelvo {

// A field of a record set: its name, type and size as the database describes them.
struct FieldDef
{
    FieldDef() = default;
    FieldDef(QString fieldName, QMetaType::Type fieldType = QMetaType::QString, int fieldSize = 0)
        : name(std::move(fieldName)), type(fieldType), size(fieldSize)
    {
    }

    QString name;
    QMetaType::Type type = QMetaType::QString;
    int size = 0;
    bool required = false;
    bool calculated = false;
    bool textBlob = false;  // BLOB SUB_TYPE 1 read as text
    bool fixedChar = false; // CHAR(n): the driver pads it, the set keeps it without trailing blanks
    QString label;          // column title shown in grids (the name when empty)
};

} // namespace quelvo
