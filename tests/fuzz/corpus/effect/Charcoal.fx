string description = "A charcoal sketch of the picture: dark strokes along its edges on white paper.";

// Edges found with a Sobel filter on the brightness, drawn dark on light.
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

float4 CharcoalPS(PICTURE_VERTEX i) : COLOR
{
    float2 t = Texel() * 1.5;
    float a = Luminance(tex2D(Picture, i.UV + float2(-t.x, -t.y)).rgb);
    float b = Luminance(tex2D(Picture, i.UV + float2(0, -t.y)).rgb);
    float c = Luminance(tex2D(Picture, i.UV + float2(t.x, -t.y)).rgb);
    float d = Luminance(tex2D(Picture, i.UV + float2(-t.x, 0)).rgb);
    float f = Luminance(tex2D(Picture, i.UV + float2(t.x, 0)).rgb);
    float g = Luminance(tex2D(Picture, i.UV + float2(-t.x, t.y)).rgb);
    float h = Luminance(tex2D(Picture, i.UV + float2(0, t.y)).rgb);
    float k = Luminance(tex2D(Picture, i.UV + float2(t.x, t.y)).rgb);
    float gx = (c + 2 * f + k) - (a + 2 * d + g);
    float gy = (g + 2 * h + k) - (a + 2 * b + c);
    float edge = saturate(sqrt(gx * gx + gy * gy) * 4);
    float paper = 0.92 - 0.25 * (1 - Luminance(tex2D(Picture, i.UV).rgb));
    float grey = paper * (1 - edge);
    return float4(grey, grey, grey * 0.97, DiffuseCol.a);
}

technique Filter
{
    pass P0
    {
        VertexShader = compile vs_2_0 PictureVS();
        PixelShader = compile ps_2_0 CharcoalPS();
    }
}
