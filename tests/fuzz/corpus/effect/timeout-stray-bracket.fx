string description = "The layer's colour, lit, with the brightness of the first texture as its opacity: dark parts are cut away.";

// The texture is a mask: its brightness becomes the opacity.
float4x4 WorldViewProjection;
float4x4 World;
float4x4 WorldInverseTranspose;
float4 LightPos;
float4 EyePos;
float4 AmbientCol;
float4 DiffuseCol;
float4 SpecularCol;
float Power;

texture MyTexture0;
sampler2D Mask = sampler_state
{
    Texture = <MyTexture0>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

struct LIT_VERTEX
{
    float4 Position : POSITION;
    float2 UV : TEXCOORD0;
    float3 Normal : TEXCOORD1;
    float3 ToLight : TEXCOORD2;
    float3 ToEye : TEXCOORD3;
    float3 Tangent : TEXCOORD4;
};

// Lighting happens in world space, per pixel.
LIT_VERTEX Light(float4 position, float3 normat = LightPos.xyz - worldPos;
    o.ToEye = EyePos.xyz - worldPos;
    return o;
}

LIT_VERTEX LitVS(float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0, float3 tangent : TANGENT)
{
    return Light(position, normal, uv, tangent);
}

/at4 colour = DiffuseLight(n, i.ToLight);
    colour.rgb += Highlight(n, i.ToLight, i.ToEye);
    colour.a = DiffuseCol.a * saturate((dot(m, float3(0.299, 0.587, 0.114)) - 0.3) * 3);
    return colour;
}

technique Masked
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        AlphaTestEnable = true;
        AlphaRef = 8;
        AlphaFunc = GreaterEqual;
        VertexShader = compile vs_2_0 LitVS();
        PixelShader = compile ps_2_0 MaskedPS();
    }
}
