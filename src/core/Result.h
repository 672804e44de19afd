#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace quelvo {

// An error that crosses a layer: a Portuguese message for the user and, when it came
// from the database or the system, the original text in `detail`.
struct Error
{
    QString message;
    QString detail;
    int code = 0;

    // The text shown to the user: the message, then the original text when it adds something.
    QString text() const
    {
        if (detail.isEmpty() || detail == message)
            return message;
        if (message.isEmpty())
            return detail;
        return message + QStringLiteral("\n\n") + detail;
    }
};

// Value or error; no exceptions across layers.
template <class T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_data(std::move(value)) {}
    Result(Error error) : m_data(std::move(error)) {}

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_data); }
    T& value() & { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    const Error& error() const { return std::get<1>(m_data); }

    T valueOr(T fallback) const { return ok() ? value() : fallback; }

private:
    std::variant<T, Error> m_data;
};

template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

inline Error makeError(QString message, QString detail = {}, int code = 0)
{
    return Error{std::move(message), std::move(detail), code};
}

} // namespace quelvo
