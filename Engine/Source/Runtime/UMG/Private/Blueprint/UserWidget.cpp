/*
 * Creates user widgets and ties each to its Slate widget. CreateWidgetInstance checks class, world
 * and name in that order, then makes the object and calls Initialize, which raises the Blueprint
 * event once. TakeWidget is separate and builds the Slate widget on demand.
 */
#include "Blueprint/UserWidget.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Logging/LogMacros.h"
#include "Slate/SObjectWidget.h"
#include "UObject/CodeGen.h"

DEFINE_LOG_CATEGORY_STATIC(LogUMG, Log, All)

namespace
{
const FName NAME_OnInitialized(TEXT("OnInitialized"));
}

// Registers on the class the event that OnInitialized later looks up by name with
// FindFunctionChecked.
IMPLEMENT_INTRINSIC_CLASS(UUserWidget, TEXT("/Script/UMG"),
                          { UECodeGen_Private::ConstructIntrinsicBlueprintEvent(Class, "OnInitialized"); })

UUserWidget::UUserWidget(const FObjectInitializer& ObjectInitializer)
    : UObject(ObjectInitializer)
{
}

UUserWidget* UUserWidget::CreateWidgetInstance(UWorld* World, TSubclassOf<UUserWidget> UserWidgetClass,
                                               FName WidgetName)
{
	UClass* Class = UserWidgetClass.Get();
	if (!Class || !Class->IsChildOf(UUserWidget::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogUMG, Warning, TEXT("CreateWidget: %s is no concrete user-widget class"),
		       Class ? *Class->GetName() : TEXT("None"));
		return nullptr;
	}
	if (!World || World->IsTearingDown())
	{
		UE_LOG(LogUMG, Warning, TEXT("CreateWidget: no running world to create a %s in"), *Class->GetName());
		return nullptr;
	}
	// The game instance outlives the world, so a widget still shown while its world goes keeps no world alive.
	UObject* Outer = World->GetGameInstance() ? static_cast<UObject*>(World->GetGameInstance()) : World;
	// An unnamed request skips the lookup, so CreateWidget's default name never clashes.
	if (!WidgetName.IsNone() && StaticFindObject(nullptr, Outer, *WidgetName.ToString()))
	{
		UE_LOG(LogUMG, Warning, TEXT("CreateWidget: %s already holds an object named %s"), *Outer->GetName(),
		       *WidgetName.ToString());
		return nullptr;
	}
	UUserWidget* Widget = NewObject<UUserWidget>(Outer, Class, WidgetName);
	Widget->Initialize();
	return Widget;
}

bool UUserWidget::Initialize()
{
	if (bInitialized)
	{
		return false;
	}
	// Set before the event is raised, so a nested Initialize call returns false instead of raising
	// it again.
	bInitialized = true;
	OnInitialized();
	return true;
}

void UUserWidget::OnInitialized()
{
	ProcessEvent(FindFunctionChecked(NAME_OnInitialized), nullptr);
}

TSharedRef<SWidget> UUserWidget::TakeWidget()
{
	// Pin takes a strong reference, so the Slate widget cannot vanish between the test and the
	// return.
	if (TSharedPtr<SWidget> Existing = MyWidget.Pin())
	{
		return Existing.ToSharedRef();
	}
	TSharedRef<SWidget> Built = MakeShared<SObjectWidget>(this);
	MyWidget = Built;
	return Built;
}
