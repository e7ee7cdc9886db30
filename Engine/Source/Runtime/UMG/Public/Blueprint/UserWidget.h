#pragma once

#include "CoreMinimal.h"
#include "Templates/Casts.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

class SWidget;
class UWorld;

/**
 * A user-interface widget that content designs (a Blueprint class derived from this one). Abstract:
 * only content's classes are made. Its low-level Slate widget holds it alive for as long as
 * something shows that Slate widget. Game thread only.
 */
class UMG_API UUserWidget : public UObject
{
	DECLARE_CLASS_INTRINSIC(UUserWidget, UObject, CLASS_Abstract, TEXT("/Script/UMG"))

public:
	explicit UUserWidget(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

	/**
	 * A new widget of UserWidgetClass for World, initialised (OnInitialized has run). Its outer is the
	 * world's game instance, else the world. Null, with a warning, for no class, a class that is not a
	 * concrete user-widget class, no world, a world being torn down, or a name already taken there.
	 */
	static UUserWidget* CreateWidgetInstance(UWorld* World, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName);

	/** Runs once after creation and raises the Blueprint event OnInitialized; false when it ran before. */
	virtual bool Initialize();
	/** The Blueprint event of Initialize. */
	void OnInitialized();

	/**
	 * The widget's Slate widget, built on the first request. Later requests get the same Slate widget
	 * for as long as anyone holds it; the widget keeps only a weak reference, since the Slate widget
	 * holds the widget (a strong reference back would keep both alive for ever).
	 */
	TSharedRef<SWidget> TakeWidget();
	/** The Slate widget when one is built and still held; else none. */
	TSharedPtr<SWidget> GetCachedWidget() const { return MyWidget.Pin(); }

private:
	TWeakPtr<SWidget> MyWidget;
	bool bInitialized = false;
};

/** Creates a widget of UserWidgetClass owned by World; see UUserWidget::CreateWidgetInstance. */
template <typename WidgetT = UUserWidget>
WidgetT* CreateWidget(UWorld* OwningObject, TSubclassOf<UUserWidget> UserWidgetClass = WidgetT::StaticClass(),
                      FName WidgetName = NAME_None)
{
	return Cast<WidgetT>(UUserWidget::CreateWidgetInstance(OwningObject, UserWidgetClass, WidgetName));
}
