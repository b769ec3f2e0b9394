#pragma once

#include <cstddef>
#include <cstdint>
#include <QByteArray>

namespace vellacort::fuzz {

// Takes typed values from the front of a fuzzer's input, numbers
// little-endian. Past the end every value reads as zero, so any input, the
// empty one included, is a valid case.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    bool flag() { return byte() & 1; }
    std::uint16_t uint16()
    {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    std::int16_t int16() { return static_cast<std::int16_t>(uint16()); }
    std::int32_t int32()
    {
        const std::uint32_t low = uint16();
        return static_cast<std::int32_t>(low | (std::uint32_t(uint16()) << 16));
    }
    std::int64_t int64()
    {
        const std::uint64_t low = std::uint32_t(int32());
        return static_cast<std::int64_t>(low | (std::uint64_t(std::uint32_t(int32())) << 32));
    }
    // Up to `count` bytes; fewer when the input ends first.
    QByteArray take(std::size_t count)
    {
        const std::size_t n = count < remaining() ? count : remaining();
        const QByteArray bytes(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return bytes;
    }
    QByteArray rest() { return take(remaining()); }
    std::size_t remaining() const { return m_size - m_pos; }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace vellacort::fuzz
