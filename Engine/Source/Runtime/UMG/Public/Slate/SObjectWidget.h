#pragma once

#include "CoreMinimal.h"
#include "UObject/GCObject.h"
#include "Widgets/SWidget.h"

class UUserWidget;

/** The Slate widget of a user widget. While Slate holds it, it keeps its user widget from the collector. */
class UMG_API SObjectWidget : public SWidget, public FGCObject
{
public:
	explicit SObjectWidget(UUserWidget* InWidgetObject);

	/** The user widget shown; none once it was marked as garbage and collected away from under us. */
	UUserWidget* GetWidgetObject() const { return WidgetObject; }

	void AddReferencedObjects(FReferenceCollector& Collector) override;
	FString GetReferencerName() const override;

private:
	UUserWidget* WidgetObject;
};
