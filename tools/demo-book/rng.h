#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace fidario::demo
{

// SplitMix64: small, fast and the same on every platform and library version, so one seed
// always writes the same book (std:: distributions are free to differ between versions).
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // 0 <= result < n (n > 0).
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // lo <= result <= hi.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }

    template <typename T> const T& Pick(const QVector<T>& items)
    {
        return items[Below(static_cast<int>(items.size()))];
    }
    const QString& Pick(const QStringList& items)
    {
        return items[Below(static_cast<int>(items.size()))];
    }

    template <typename T> void Shuffle(QVector<T>& items)
    {
        for (qsizetype i = items.size() - 1; i > 0; --i)
            std::swap(items[i], items[Below(static_cast<int>(i + 1))]);
    }

private:
    std::uint64_t m_state;
};

} // namespace fidario::demo
