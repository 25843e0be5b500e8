// The menu that lists a capture's saved views (the scope window's back/next drop-down).
// The capture controller rebuilds it whenever its view history changes; the window
// implements it over its own menu, whose items all share the menu's click handler.
#pragma once
#include <string>

class IScope_View_Rec_Menu {
public:
    virtual ~IScope_View_Rec_Menu() = default;
    // Removes every item.
    virtual void Clear_Items() = 0;
    // Appends an item with this caption; a click on it reaches the menu's handler.
    virtual void Add_Item(const std::string& caption) = 0;
};
