// What a parameter grid frame asks of the window that hosts it: whether that window is busy
// (a command of its own is running that changes the data set or the link), the pictures the
// grid draws (eight grid icons and the write-all button's picture) and the notice that a
// parameter shown by the frame has changed, so the host can refresh its other pages.
//
// The parameter editor implements it. A frame without a host (a tuning dashboard page)
// draws no icons and sends no notices; it is never busy through a host.
#pragma once
#include <QPixmap>

class Para_Grid_Host {
public:
    // The grid icons, by their element number: 0 read-only, 1 volatile, 2 not writable
    // while the servo is on, 3 takes effect after a restart, 4 (not drawn), 5 not written
    // by write-all, 6 the read button, 7 the write button.
    static constexpr int Grid_Icon_Count = 8;

    virtual ~Para_Grid_Host() = default;
    // True while the host runs a command that changes the data set or the link.
    virtual bool Is_UI_Busy() const = 0;
    // An icon of the grid (a null pixmap when the host has none of that number).
    virtual QPixmap Grid_Icon(int element) const = 0;
    // The write-all button's picture (image 27 of the host's image list).
    virtual QPixmap Write_All_Icon() const = 0;
    // A parameter shown by the frame changed (station, group, index).
    virtual void Notify_Para_Changed(int station, int group, int index) = 0;
};
