// The step panels' four pictures (the box of a reached step and of a step to come, the
// arrow into each) laid in a program folder, each of a colour of its own, and what a row
// of the panel's picture controls shows of them, read from the drawn pixels as a person
// sees them: "B" the reached box, "g" the box to come, "A" the reached arrow, "a" the
// arrow to come, "-" none of them.
#pragma once
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QString>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace step_pictures {

struct Picture {
    const char* file;
    QColor colour;
    const char* letter;
};

inline const Picture (&pictures())[4]
{
    static const Picture list[4] = {{"blueButton.bmp", QColor(0, 0, 255), "B"},
                                    {"grayButton.bmp", QColor(128, 128, 128), "g"},
                                    {"blueArrow.bmp", QColor(0, 0, 160), "A"},
                                    {"grayArrow.bmp", QColor(96, 96, 96), "a"}};
    return list;
}

// The four pictures under <program folder>/icons; false when one could not be written.
inline bool Lay(const std::filesystem::path& program_folder)
{
    std::filesystem::create_directories(program_folder / "icons");
    for (const Picture& p : pictures()) {
        QImage image(12, 12, QImage::Format_RGB32);
        image.fill(p.colour);
        if (!image.save(QString::fromStdString((program_folder / "icons" / p.file).string()), "BMP")) return false;
    }
    return true;
}

// What each control shows, one letter each, in the order given.
inline std::string Shown(std::initializer_list<QLabel*> controls)
{
    std::string out;
    for (QLabel* l : controls) {
        const QImage drawn = l->grab().toImage();
        const char* seen = "-";
        for (const Picture& p : pictures())
            for (int y = 0; y < drawn.height() && *seen == '-'; ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (drawn.pixelColor(x, y) == p.colour) {
                        seen = p.letter;
                        break;
                    }
        out += seen;
    }
    return out;
}

} // namespace step_pictures
