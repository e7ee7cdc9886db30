/*
 * Links a Slate widget to its user widget and reports that object to the garbage collector as
 * referenced.
 */
#include "Slate/SObjectWidget.h"

#include "Blueprint/UserWidget.h"

SObjectWidget::SObjectWidget(UUserWidget* InWidgetObject)
    : SWidget(FName(TEXT("SObjectWidget")))
    , WidgetObject(InWidgetObject)
{
}

void SObjectWidget::AddReferencedObjects(FReferenceCollector& Collector)
{
	Collector.AddReferencedObject(WidgetObject);
}

FString SObjectWidget::GetReferencerName() const
{
	return TEXT("SObjectWidget");
}
