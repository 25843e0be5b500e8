// The activity pictures the windows step through (ImageList3's 0 to 9) laid in a program
// folder, each of a colour of its own, and what an indicator shows of them, read from its
// drawn pixels as a person sees it: the picture's number, and any text it draws beside.
#pragma once
#include "Gallery_Reading.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <string>

namespace activity_pictures {

constexpr int kCount = 10;

inline QColor colour(int index) { return QColor::fromHsv(index * 36, 255, 200).toRgb(); }

// The ten pictures under <program folder>/icons/ImageList3; false when one could not be written.
inline bool Lay(const std::filesystem::path& program_folder)
{
    const std::filesystem::path dir = program_folder / "icons" / "ImageList3";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < kCount; ++i) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour(i));
        if (!image.save(QString::fromStdString((dir / (std::to_string(i) + ".png")).string()), "PNG")) return false;
    }
    return true;
}

// The number of the picture the widget draws; -1 when it draws none of them.
inline int Shown(QWidget* w)
{
    const QImage drawn = w->grab().toImage();
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            for (int i = 0; i < kCount; ++i)
                if (drawn.pixelColor(x, y) == colour(i)) return i;
    return -1;
}

// The texts the widget draws, joined by " | "; empty when it draws none.
inline std::string Texts(QWidget* w)
{
    std::string out;
    for (const gallery::Drawn_Text& t : gallery::Text_Recorder(w).texts())
        out += (out.empty() ? "" : " | ") + t.text.toStdString();
    return out;
}

} // namespace activity_pictures
