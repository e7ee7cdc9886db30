/*
 * Stores a widget's type name and defines its virtual destructor.
 */
#include "Widgets/SWidget.h"

SWidget::SWidget(FName InType)
    : Type(InType)
{
}

SWidget::~SWidget() = default;
