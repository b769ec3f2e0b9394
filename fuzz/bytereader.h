#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <QByteArrayView>
#include <QString>

namespace vellacort::fuzz {

// Reads a fuzz input front to back; past the end every read gives zeros, so
// any input, the empty one included, decodes to some case.
class ByteReader {
public:
    ByteReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::uint16_t u16()
    {
        const std::uint16_t lo = byte();
        return static_cast<std::uint16_t>(lo | (byte() << 8));
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32()
    {
        const std::uint32_t lo = u16();
        return static_cast<std::int32_t>(lo | (std::uint32_t(u16()) << 16));
    }
    std::int64_t i64()
    {
        const std::uint64_t lo = std::uint32_t(i32());
        return static_cast<std::int64_t>(lo | (std::uint64_t(std::uint32_t(i32())) << 32));
    }

    // Up to `count` bytes, fewer at the end.
    QByteArrayView bytes(std::size_t count)
    {
        const std::size_t n = count < remaining() ? count : remaining();
        const QByteArrayView out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return out;
    }
    QByteArrayView rest() { return bytes(remaining()); }

    // `units` UTF-16 code units, any values (lone surrogates included).
    QString utf16(std::size_t units)
    {
        QString s;
        for (std::size_t i = 0; i < units && remaining() >= 2; ++i)
            s.append(QChar(u16()));
        return s;
    }

    std::size_t remaining() const { return m_size - m_pos; }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Aborts with a message: libFuzzer records the input as a crash.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) ::vellacort::fuzz::fail(#cond " at " __FILE__ ":" FUZZ_STR(__LINE__));        \
    } while (0)
#define FUZZ_STR(x) FUZZ_STR2(x)
#define FUZZ_STR2(x) #x

} // namespace vellacort::fuzz
