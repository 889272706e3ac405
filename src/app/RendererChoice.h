#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <thread>

class QOffscreenSurface;

/// Picks Qt Quick's software renderer where OpenGL itself is drawn by the processor (a desktop
/// without a GPU): there GL redraws the whole window for every frame, while the software renderer
/// repaints only the regions that changed, as the running timer's one-second ticks need.
class RendererChoice {
public:
    /// Starts reading the GL renderer on a thread of its own, unless the environment already
    /// names a renderer: loading the GL driver takes 80-200 ms on a software rasterizer.
    RendererChoice();
    ~RendererChoice();
    RendererChoice(const RendererChoice &) = delete;
    RendererChoice &operator=(const RendererChoice &) = delete;

    /// Before the first window is made: waits for the renderer's name and switches to the
    /// software renderer on a software rasterizer.
    void apply();

    /// Whether a GL_RENDERER string names a rasterizer that runs on the processor.
    static bool isSoftwareRasterizer(QStringView glRenderer);

private:
    void finishReading();

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::thread m_reader;
    QString m_renderer;
};
