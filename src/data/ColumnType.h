#pragma once

#include <QString>

#include <optional>

namespace quelvo {

// The type of a table column, as a definition writes it ("VARCHAR(20) NOT NULL",
// "DM_LONGTEXT") and as the catalogue stores it (RDB$FIELD_TYPE and its companions).
struct ColumnType
{
    int type = 0; // RDB$FIELD_TYPE; 0 when the definition names a domain
    int subType = 0;
    int length = 0; // characters of text types
    int scale = 0;
    QString domain; // set when the definition names a domain

    static constexpr int Short = 7;
    static constexpr int Long = 8;
    static constexpr int Char = 14;
    static constexpr int Int64 = 16;
    static constexpr int Date = 12;
    static constexpr int Time = 13;
    static constexpr int Timestamp = 35;
    static constexpr int Varchar = 37;
    static constexpr int Blob = 261;

    bool isText() const { return type == Char || type == Varchar; }

    // The type at the start of a column definition; nothing when it is not understood.
    static std::optional<ColumnType> parse(const QString& definition);
    // The type part of a column definition: without default, nullability, checks and collation.
    static QString typeOnly(const QString& definition);

    // Whether a column of this type (as the catalogue holds it, with the domain it was
    // declared with in `fieldSource`) already is of the wanted type. A wider text column
    // is never narrowed, so it counts as the same.
    bool satisfies(const ColumnType& wanted, const QString& fieldSource) const;
};

} // namespace quelvo
