#pragma once

#include <QString>

namespace quelvo {

// The typing rules of the threshold, masking and speech fields of an audiometry, without a
// widget: which keys a field takes, when its text shows as an alert, and whether the text
// may stay when the field is left.
class ThresholdEntry
{
public:
    static inline const QString kNoResponse = QStringLiteral("SR");

    enum class KeyAction {
        Accept,     // the key goes to the field
        Discard,    // the key is swallowed
        NoResponse, // the field becomes "SR" and the focus moves to the next field
    };

    // What a key does in a field: backspace, tab, Enter, Esc, "-" and the digits are typed,
    // "S"/"s" writes "SR", any other character is discarded. Keys that type nothing (arrows,
    // Delete, Home, function keys, modifiers) are left to the field.
    static KeyAction forKey(int key, const QString& text);

    // Red text: "SR" (any case) or a number above 25.
    static bool isAlert(const QString& text);

    struct Leave
    {
        bool accepted = false;
        QString stored; // the text the field keeps: "SR" upper-cased, a number as written by the program
    };
    // The check when the field is left: empty, "SR" in any case, or exactly one of -10, -5,
    // 0 ... 110 in steps of 5, written as a whole number. Anything else is refused (the
    // field beeps and keeps the focus).
    static Leave leave(const QString& text);

    // A whole number written with an optional leading minus and digits only; false otherwise.
    static bool parseWhole(const QString& text, int& value);
};

} // namespace quelvo
