/*
 * Gives tests one struct of typed pointers to the sweep/list panel's widgets, so that test code
 * clicks and reads them as a user would. findListForm walks the names one by one through a
 * template lookup. A name that is missing, or that names a widget of another class, leaves its
 * pointer null and fails the test. The pointers belong to the panel and are only good while that
 * panel lives.
 */
#pragma once

// The sweep/list panel's widgets as its user reaches them, found by their
// object names (the names the panel's form gives them), so that the tests
// click and read what a user clicks and reads.

#include "panels/sweep/List.h"
#include "tests/support/Checked.h"

#include <QByteArray>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

// Each panel needs its own form. A form filled for one panel points at that panel's children and
// dangles once that panel is destroyed.
struct ListForm
{
    QGroupBox *List_Sweep = nullptr;
    // Field names match the object names except for these two groups, whose object names end in
    // two underscores.
    QGroupBox *listGroup = nullptr;  // "List__"
    QGroupBox *sweepGroup = nullptr; // "Sweep__"
    QLabel *titleList = nullptr;
    QPushButton *List_is_Checked = nullptr;
    // Looked up as a plain QWidget, so a widget of any class with this name fills it.
    QWidget *line_resize = nullptr;
    QTableWidget *table = nullptr;
    QPushButton *open_List = nullptr;
    QPushButton *save_List = nullptr;
    QPushButton *clear_List = nullptr;
    QPushButton *button_List = nullptr;
    QPushButton *button_Sweep = nullptr;
    QPushButton *time_select = nullptr;
    QPushButton *int_select = nullptr;
    QPushButton *ext_select = nullptr;
    QPushButton *modeFront = nullptr;
    QPushButton *trigMode = nullptr;
    QPushButton *left_select = nullptr;
    QPushButton *right_select = nullptr;
    QPushButton *power_toFrom_freq = nullptr;
    QLineEdit *Start = nullptr;
    QLineEdit *Stop = nullptr;
    QLineEdit *Freq_Pow = nullptr;
    QLineEdit *Step = nullptr;
    QLineEdit *Time = nullptr;
    QPushButton *label_Freq_Pow = nullptr;
    QPushButton *key_Start = nullptr;
    QPushButton *key_Stop = nullptr;
    QPushButton *key_Freq_Pow = nullptr;
};

namespace listform_detail {

// findChild searches all of the panel's descendants by default. It returns the first object that
// has the name and casts to T, and otherwise null, which the next line turns into a failure.
template <typename T> void find(const List &panel, const char *name, T *&widget)
{
    widget = panel.findChild<T *>(QString::fromLatin1(name));
    // A failed QVERIFY2 returns only from this function, not from the test that called it, which
    // is why each call in findListForm is wrapped in CHECKED.
    QVERIFY2(widget != nullptr, (QByteArray("the sweep/list panel has no ") + name).constData());
}

} // namespace listform_detail

// Fills form with the panel's widgets; fails the running test, naming the
// widget, when one is missing.
inline void findListForm(const List &panel, ListForm &form)
{
    using listform_detail::find;
    // Each string must match the panel form's object name exactly; renaming a widget there breaks
    // every test that fills a form.
    CHECKED(find(panel, "List_Sweep", form.List_Sweep));
    CHECKED(find(panel, "List__", form.listGroup));
    CHECKED(find(panel, "Sweep__", form.sweepGroup));
    CHECKED(find(panel, "titleList", form.titleList));
    CHECKED(find(panel, "List_is_Checked", form.List_is_Checked));
    CHECKED(find(panel, "line_resize", form.line_resize));
    CHECKED(find(panel, "table", form.table));
    CHECKED(find(panel, "open_List", form.open_List));
    CHECKED(find(panel, "save_List", form.save_List));
    CHECKED(find(panel, "clear_List", form.clear_List));
    CHECKED(find(panel, "button_List", form.button_List));
    CHECKED(find(panel, "button_Sweep", form.button_Sweep));
    CHECKED(find(panel, "time_select", form.time_select));
    CHECKED(find(panel, "int_select", form.int_select));
    CHECKED(find(panel, "ext_select", form.ext_select));
    CHECKED(find(panel, "modeFront", form.modeFront));
    CHECKED(find(panel, "trigMode", form.trigMode));
    CHECKED(find(panel, "left_select", form.left_select));
    CHECKED(find(panel, "right_select", form.right_select));
    CHECKED(find(panel, "power_toFrom_freq", form.power_toFrom_freq));
    CHECKED(find(panel, "Start", form.Start));
    CHECKED(find(panel, "Stop", form.Stop));
    CHECKED(find(panel, "Freq_Pow", form.Freq_Pow));
    CHECKED(find(panel, "Step", form.Step));
    CHECKED(find(panel, "Time", form.Time));
    CHECKED(find(panel, "label_Freq_Pow", form.label_Freq_Pow));
    CHECKED(find(panel, "key_Start", form.key_Start));
    CHECKED(find(panel, "key_Stop", form.key_Stop));
    CHECKED(find(panel, "key_Freq_Pow", form.key_Freq_Pow));
}
