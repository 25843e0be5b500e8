// Window tests act as the person at the screen: every call here first checks that a person
// could do it (the widget is visible, enabled, not covered by another widget at the point
// the mouse would go, inside its window's shown area and on the screen) and fails the test,
// naming the widget and its window, when not. Only then does it act, through QTest, as a
// person does: the mouse at the widget's centre, keys to the focused widget, menus opened
// from the menu bar, tree nodes expanded by their arrows and clicked.
//
// Inside a modal window of the scripted prompt seam (tests/support/Scripted_Prompt.h) the
// same calls play the user: the seam shows the window and runs the test's act on it.
//
// The calls stand in four headers by what they do, all included here: As_User_Reach.h
// (whether a person could act on a widget), As_User_Act.h (the mouse and the keyboard on
// it), As_User_Choose.h (entries, tabs, menus and tree nodes chosen by their texts) and
// As_User_Sight.h (what a person sees of a window).
#pragma once
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/support/As_User_Act.h"
#include "tests/ui/support/As_User_Choose.h"
#include "tests/ui/support/As_User_Reach.h"
#include "tests/ui/support/As_User_Sight.h"
