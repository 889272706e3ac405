#pragma once

#include <random>

/// Draws from another stream while it lives.
class DrawingFrom {
public:
    DrawingFrom(std::mt19937 *&draws, std::mt19937 &stream)
        : m_draws(draws)
        , m_before(draws)
    {
        m_draws = &stream;
    }
    ~DrawingFrom() { m_draws = m_before; }
    DrawingFrom(const DrawingFrom &) = delete;
    DrawingFrom &operator=(const DrawingFrom &) = delete;

private:
    std::mt19937 *&m_draws;
    std::mt19937 *m_before;
};
