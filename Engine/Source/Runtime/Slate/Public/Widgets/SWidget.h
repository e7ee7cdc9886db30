#pragma once

#include "CoreMinimal.h"

/**
 * Base of the user interface's low-level widgets. Widgets are shared and reference-counted: whoever
 * shows one (a window, the movie player's loading screen) holds a shared reference to it. Built,
 * held and released on the game thread; the reference count itself is atomic.
 */
class SLATE_API SWidget : public TSharedFromThis<SWidget>
{
public:
	explicit SWidget(FName InType);
	virtual ~SWidget();
	SWidget(const SWidget&) = delete;
	SWidget& operator=(const SWidget&) = delete;

	/** The widget's type name, such as "SObjectWidget". */
	FName GetType() const { return Type; }

private:
	FName Type;
};
