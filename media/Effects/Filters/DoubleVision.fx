string description = "Double vision: the picture and a drifting ghost of it, side by side.";

// Two samples of the picture, apart by a distance that breathes with time.
float4x4 WorldViewProjection;
float4 DiffuseCol;
float4 UVBounds0;
float4 MyTextureResolution0;
float Time;

texture MyTexture0;
sampler2D Picture = sampler_state
{
    Texture = <MyTexture0>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Wrap;
};

struct PICTURE_VERTEX
{
    float4 Position : POSITION;
    float2 UV : TEXCOORD0;
};

PICTURE_VERTEX PictureVS(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    PICTURE_VERTEX o;
    o.Position = mul(position, WorldViewProjection);
    o.UV = uv;
    return o;
}

float Luminance(float3 c)
{
    return dot(c, float3(0.299, 0.587, 0.114));
}

// The size of one texel of the picture.
float2 Texel()
{
    return 1 / max(MyTextureResolution0.xy, float2(1, 1));
}

float4 DoublePS(PICTURE_VERTEX i) : COLOR
{
    float apart = 0.04 + 0.03 * sin(Time * 1.7);
    float4 left = tex2D(Picture, i.UV + float2(apart, apart * 0.3));
    float4 right = tex2D(Picture, i.UV - float2(apart, apart * 0.3));
    return (left * 0.5 + right * 0.5) * DiffuseCol;
}

technique Filter
{
    pass P0
    {
        VertexShader = compile vs_2_0 PictureVS();
        PixelShader = compile ps_2_0 DoublePS();
    }
}
