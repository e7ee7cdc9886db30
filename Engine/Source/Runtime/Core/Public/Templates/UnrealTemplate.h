/*
 * Provides the engine's own move and forward casts, which move nothing by themselves, and a base
 * class that blocks copying.
 */
#pragma once

#include <type_traits>
#include <utility>

template <typename T>
constexpr std::remove_reference_t<T>&& MoveTemp(T&& Value) noexcept
{
	return static_cast<std::remove_reference_t<T>&&>(Value);
}

template <typename T>
constexpr T&& Forward(std::remove_reference_t<T>& Value) noexcept
{
	return static_cast<T&&>(Value);
}

template <typename T>
constexpr T&& Forward(std::remove_reference_t<T>&& Value) noexcept
{
	return static_cast<T&&>(Value);
}

/** Base for types that must not be copied (locks, registries, registrants). */
class FNoncopyable
{
protected:
	/* Protected, so the class serves just as a base. The deleted copies leave derived classes
	   without implicit moves too. */
	FNoncopyable() = default;
	~FNoncopyable() = default;

public:
	FNoncopyable(const FNoncopyable&) = delete;
	FNoncopyable& operator=(const FNoncopyable&) = delete;
};
