// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/kunknown.h"

#include <QString>

// A host dialog object: a prompt or a progress window. A progress window keeps its
// title, text, range, value and option between uses and can be shown again after closing.
struct IKDialogWindow : IUnknown
{
    static constexpr IID kIid = kbase::guidFromString("{8A7A82AB-AE37-4162-80A5-22BC592A3FC5}");

    virtual HRESULT setTitle(const QString &title) = 0;
    virtual HRESULT setText(const QString &text) = 0;
    virtual HRESULT setRange(int32_t minimum, int32_t maximum) = 0;
    virtual HRESULT setValue(int32_t value, int32_t reserved) = 0;
    virtual HRESULT isWindowVisible(int32_t *visible) = 0;
    virtual HRESULT setOption(bool option) = 0;
    // Shows the window; a prompt runs modally and returns its answer code.
    virtual int32_t showWindow() = 0;
    virtual HRESULT closeWindow() = 0;
};

// Dialog kinds of IKDialogService.
constexpr int32_t kDialogKindPrompt = 0x4008;
constexpr int32_t kDialogKindProgress = 0x4011;
constexpr int32_t kDialogKindOpenFile = 0x3000;

// Prompt answers: the confirming button, the declining button, closed without a choice.
constexpr int32_t kPromptAnswerConfirm = 6;
constexpr int32_t kPromptAnswerDecline = 2;
constexpr int32_t kPromptAnswerClosed = 8;

// The optional "Icon" entry of a prompt request names the prompt's icon. Without it a
// prompt with a declining button asks (question) and one without tells (information).
constexpr const char *kPromptIconKey = "Icon";
constexpr const char *kPromptIconInformation = "information";
constexpr const char *kPromptIconWarning = "warning";
constexpr const char *kPromptIconQuestion = "question";
