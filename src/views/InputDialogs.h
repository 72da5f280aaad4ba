// The two small modal inputs the views open: an expression for the expression lists (title
// from the string table; OK only while the text is not empty) and a line number for go to line.
#pragma once
#include "platform/Types.h"
#include <string>

class QWidget;

// strText goes in as the initial text (bytes, shown as UTF-8 or Latin-1) and comes out as UTF-8;
// a one-character text leaves the caret after that character. True when closed with OK.
bool RunExprInputDialog(QWidget* pParent, UINT nIDTitle, std::string& strText);
// nLine (0-based) goes in as the start and comes out as the chosen line; the box offers the
// one-based numbers 1 .. nCount. True when closed with OK.
bool RunGotoLineDialog(QWidget* pParent, int& nLine, int nCount);
