#pragma once

#include <QImage>
#include <QSize>

#include <array>

/// The picture behind the sign-in card, split into what stays and what moves: the base gradient, each
/// beam already blurred, and the glow and shade over them are made once for a size and appearance; a
/// frame only slides the beams sideways to where the time puts them. Everything in it is a gradient or
/// blurred by 22 points or more, so it is made at a quarter of the size and drawn stretched: nothing finer
/// would survive, and the blur costs a sixteenth.
class BeamsPicture {
public:
    static constexpr double scale = 0.25;

    /// @p size in points; the frames are a quarter of it.
    BeamsPicture(QSize size, bool dark);

    QSize size() const { return m_size; }
    bool dark() const { return m_dark; }

    /// The picture at time @p t, at a quarter of the size.
    QImage frame(double t) const;

    /// Centre line of beam @p index at time @p t in a view @p width wide.
    static double beamCentre(int index, double t, double width);

    /// @p small (premultiplied ARGB) stretched bilinearly to @p size, on the calling thread: Qt's smooth
    /// scaling hands a frame this size to eight pooled threads, and waking them costs more than the work.
    static QImage stretched(const QImage &small, QSize size);

private:
    struct Beam {
        QImage sprite; ///< blurred, for a centre line at 0
        double left = 0; ///< where the sprite's left edge lies for a centre line at 0
    };

    QSize m_size;
    bool m_dark;
    QImage m_base;
    QImage m_overlay;
    std::array<Beam, 9> m_beams;
};
