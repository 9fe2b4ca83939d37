#pragma once

#include <QSize>
#include <QString>

class QPushButton;
class QWidget;

// Mix-in that builds the object-name style-sheet rules the client's frameless widgets are drawn
// with. Every value is inserted as given (numbers arrive already formatted). Each builder gives the
// target the object name the rule selects and replaces the target's whole style sheet.
class KvStyleSheet
{
public:
    // Normal, hover and pressed border images with four slices (top, right, bottom, left).
    static void setPushButtonStyleSheet(const QString &name, QPushButton *button, const QString &normalImage,
                                        const QString &hoverImage, const QString &pressedImage, const QString &top,
                                        const QString &right, const QString &bottom, const QString &left);
    // A background with four margins, for a widget of the given type name.
    static void setBackgroundStyleSheet(const QString &typeName, QWidget *widget, const QString &name,
                                        const QString &background, const QString &top, const QString &right,
                                        const QString &bottom, const QString &left);
    // A border image with four slices, for a widget of the given type name.
    static void setBorderImageStyleSheet(const QString &typeName, QWidget *widget, const QString &name,
                                         const QString &image, const QString &top, const QString &right,
                                         const QString &bottom, const QString &left);

    // How a word-only button looks; lengths in pixels as drawn.
    struct WordButtonLook {
        int leftPadding = 0;
        int fontPixelSize = 0;
        bool bold = false;
        bool lightOnHover = false; // a dimmed word lights up under the pointer and while pressed
    };
    // The rule of a word-only push button of a fixed size, its word left-aligned after leftPadding:
    // white when chosen, dimmed otherwise. Returned for appending to the button's own sheet.
    static QString wordButtonRule(const QString &objectName, bool chosen, QSize size, const WordButtonLook &look);

    // The painting every custom widget needs for its object-name rules to show: the style's widget
    // primitive over the whole widget. Call it from paintEvent before the base class's painting.
    static void paintStyledBackground(QWidget *widget);

protected:
    KvStyleSheet() = default;
    ~KvStyleSheet() = default;
};
